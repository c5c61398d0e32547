#pragma once

// Large arrays filled at start-up (the catalog's items) pay for every 4 KiB
// page on its first write, and on a virtual machine that is several
// microseconds a page even after the kernel has mapped it. Blocks of most of
// a 2 MiB page and more are therefore mapped on their own, aligned to 2 MiB
// and marked so that the kernel may back them with 2 MiB pages, one fault
// each. Smaller blocks come from the usual heap.

#include <cstddef>
#include <new>

namespace quv::util::memory {

// A block of `size` bytes, aligned at least as `operator new` aligns;
// throws std::bad_alloc when there is no memory.
[[nodiscard]] void* allocate_huge_page_block(std::size_t size);
// The block made with `size` made as large as `new_size` (no smaller),
// holding its first `kept` bytes as they were; it may move. A block mapped
// apart has its pages moved whole to its new place, never copied, so that
// growing never needs the memory of both blocks at once.
// Throws std::bad_alloc, and leaves the block as it was, when there is no
// memory.
[[nodiscard]] void* grow_huge_page_block(
    void* block, std::size_t size, std::size_t new_size, std::size_t kept);
// Gives back a block `allocate_huge_page_block` made with the same size, or
// `grow_huge_page_block` last grew to it.
void release_huge_page_block(void* block, std::size_t size) noexcept;
// The bytes a block of `size` maps apart from the heap: 0 for one the heap
// holds.
[[nodiscard]] std::size_t huge_page_block_mapped_bytes(std::size_t size);

// An allocator for containers whose buffer may be large.
template<typename T> class HugePageAllocator {
    static_assert(
        alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "the blocks are aligned as operator new aligns");

public:
    using value_type = T;

    HugePageAllocator() = default;
    template<typename U> HugePageAllocator(const HugePageAllocator<U>&) noexcept { }

    [[nodiscard]] T* allocate(std::size_t count)
    {
        if (count > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(allocate_huge_page_block(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept
    {
        release_huge_page_block(block, count * sizeof(T));
    }

    template<typename U> bool operator==(const HugePageAllocator<U>&) const noexcept { return true; }
};

} // namespace quv::util::memory
