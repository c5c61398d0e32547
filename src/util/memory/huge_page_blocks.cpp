#include "util/memory/huge_page_blocks.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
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

// Maps `length` bytes (whole huge pages) starting on a huge-page boundary.
void* map_aligned(std::size_t length)
{
    auto huge = huge_page_size();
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
    return reinterpret_cast<void*>(aligned);
}

// Only the huge pages a block of `size` fills are asked for; the rest of its
// last one is left to small pages. Refused where the kernel has no huge
// pages, which only costs time.
void advise_huge_pages(void* block, std::size_t size)
{
    static_cast<void>(madvise(block, filled_huge_pages(size) * huge_page_size(), MADV_HUGEPAGE));
}

// No block that large can be mapped, and rounding it up would wrap.
void refuse_beyond_half(std::size_t size)
{
    if (size > std::numeric_limits<std::size_t>::max() / 2)
        throw std::bad_alloc();
}

} // namespace

void* allocate_huge_page_block(std::size_t size)
{
    if (!mapped_apart(size))
        return ::operator new(size);
    refuse_beyond_half(size);
    void* block = map_aligned(mapped_size(size));
    advise_huge_pages(block, size);
    return block;
}

void* grow_huge_page_block(void* block, std::size_t size, std::size_t new_size, std::size_t kept)
{
    if (!mapped_apart(size)) {
        void* grown = allocate_huge_page_block(new_size);
        std::memcpy(grown, block, kept);
        release_huge_page_block(block, size);
        return grown;
    }
    refuse_beyond_half(new_size);
    auto length = mapped_size(size);
    auto new_length = mapped_size(new_size);
    if (new_length > length) {
        // The pages move whole onto the start of a fresh place on a huge-page
        // boundary: only their tables are moved. Grown, the block fills its
        // last huge page too; advised alike, it is one mapping again, and
        // older kernels refuse to move a range of several at once.
        static_cast<void>(madvise(block, length, MADV_HUGEPAGE));
        void* place = map_aligned(new_length);
        if (mremap(block, length, length, MREMAP_MAYMOVE | MREMAP_FIXED, place) == MAP_FAILED) {
            munmap(place, new_length);
            throw std::bad_alloc();
        }
        block = place;
    }
    advise_huge_pages(block, new_size);
    return block;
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
