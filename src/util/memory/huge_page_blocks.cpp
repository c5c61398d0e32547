#include "util/memory/huge_page_blocks.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <limits>

namespace quv::util::memory {

namespace {

// The size of the pages a page table's middle level maps at once: each of
// its entries stands for a whole table of small pages (2 MiB for 4 KiB
// pages).
std::size_t huge_page_size()
{
    static const std::size_t size = [] {
        auto page = std::size_t(sysconf(_SC_PAGESIZE));
        return page * (page / sizeof(void*));
    }();
    return size;
}

// The huge pages a block of `size` fills at least three quarters of, so
// that a huge page never holds more than a quarter it does not use.
std::size_t filled_huge_pages(std::size_t size)
{
    return size / huge_page_size() + (size % huge_page_size() >= huge_page_size() / 4 * 3 ? 1 : 0);
}

// Blocks that fill no huge page stay on the heap.
bool mapped_apart(std::size_t size)
{
    return filled_huge_pages(size) > 0;
}

std::size_t mapped_size(std::size_t size)
{
    auto huge = huge_page_size();
    return (size + huge - 1) / huge * huge;
}

} // namespace

void* allocate_huge_page_block(std::size_t size)
{
    if (!mapped_apart(size))
        return ::operator new(size);
    // No block that large can be mapped, and rounding it up would wrap.
    if (size > std::numeric_limits<std::size_t>::max() / 2)
        throw std::bad_alloc();
    auto huge = huge_page_size();
    auto length = mapped_size(size);
    // Mapped with a huge page to spare, then trimmed to an aligned start.
    void* mapped = mmap(nullptr, length + huge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    auto start = reinterpret_cast<std::uintptr_t>(mapped);
    auto aligned = (start + huge - 1) / huge * huge;
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (auto tail = start + length + huge - (aligned + length))
        munmap(reinterpret_cast<void*>(aligned + length), tail);
    // Only the huge pages the block fills are asked for; the rest of its
    // last one is left to small pages. Refused where the kernel has no huge
    // pages, which only costs time.
    static_cast<void>(
        madvise(reinterpret_cast<void*>(aligned), filled_huge_pages(size) * huge, MADV_HUGEPAGE));
    return reinterpret_cast<void*>(aligned);
}

std::size_t huge_page_block_mapped_bytes(std::size_t size)
{
    return mapped_apart(size) ? mapped_size(size) : 0;
}

void release_huge_page_block(void* block, std::size_t size) noexcept
{
    if (!mapped_apart(size)) {
        ::operator delete(block);
        return;
    }
    munmap(block, mapped_size(size));
}

} // namespace quv::util::memory
