#include <gtest/gtest.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "util/memory/huge_page_blocks.h"

namespace quv::util::memory {
namespace {

std::size_t huge_page()
{
    auto page = std::size_t(sysconf(_SC_PAGESIZE));
    return page * (page / sizeof(void*));
}

// Every size holds what is written to all of its bytes until it is given
// back; the large ones are mapped apart in whole huge pages, starting on a
// huge-page boundary, so that the kernel can back them with huge pages.
TEST(HugePageBlocks, HoldEveryByteAndAlignTheLargeOnes)
{
    auto huge = huge_page();
    struct Case {
        std::size_t size;
        bool aligned;
    };
    for (auto [size, aligned] : { Case { 1, false }, Case { 4096, false }, Case { huge / 4 * 3 - 1, false },
             Case { huge / 4 * 3, true }, Case { huge, true }, Case { huge + 1, true },
             Case { huge * 2 + huge / 2, true } }) {
        SCOPED_TRACE(size);
        auto* block = static_cast<unsigned char*>(allocate_huge_page_block(size));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
        if (aligned) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % huge, 0u);
        }
        EXPECT_EQ(huge_page_block_mapped_bytes(size), aligned ? (size + huge - 1) / huge * huge : 0u);
        for (std::size_t i = 0; i < size; ++i)
            block[i] = static_cast<unsigned char>(i * 31 + 7);
        for (std::size_t i = 0; i < size; i += 1 + size / 4099)
            ASSERT_EQ(block[i], static_cast<unsigned char>(i * 31 + 7));
        EXPECT_EQ(block[size - 1], static_cast<unsigned char>((size - 1) * 31 + 7));
        release_huge_page_block(block, size);
    }
}

// A size no block can have is refused as `operator new` refuses it, before
// its rounding up to whole huge pages could wrap round to a small block.
TEST(HugePageBlocks, RefuseASizePastHalfTheAddressSpace)
{
    EXPECT_THROW(static_cast<void>(allocate_huge_page_block(std::size_t(-1) - 1)), std::bad_alloc);
    EXPECT_THROW(static_cast<void>(allocate_huge_page_block(std::size_t(-1) / 2 + 1)), std::bad_alloc);
}

// A vector grown one element at a time moves from the heap to blocks of
// its own and between them, and keeps every element.
TEST(HugePageBlocks, VectorGrowingPastTheThresholdKeepsItsElements)
{
    std::vector<std::uint64_t, HugePageAllocator<std::uint64_t>> numbers;
    std::size_t count = huge_page() * 3 / sizeof(std::uint64_t);
    for (std::uint64_t i = 0; i < count; ++i)
        numbers.push_back(i * i + 1);
    ASSERT_EQ(numbers.size(), count);
    for (std::uint64_t i = 0; i < count; i += 997)
        ASSERT_EQ(numbers[i], i * i + 1);
    EXPECT_EQ(numbers.back(), (count - 1) * (count - 1) + 1);
    numbers.shrink_to_fit();
    numbers.resize(10);
    numbers.shrink_to_fit();
    EXPECT_EQ(numbers[9], 82u);
}

} // namespace
} // namespace quv::util::memory
