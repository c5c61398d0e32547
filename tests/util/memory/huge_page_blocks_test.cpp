#include <gtest/gtest.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/resident_peak.h"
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

void fill(unsigned char* block, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        block[i] = static_cast<unsigned char>(i * 13 + 5);
}

bool holds_fill(const unsigned char* block, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        if (block[i] != static_cast<unsigned char>(i * 13 + 5))
            return false;
    }
    return true;
}

// A block grows from the heap to the heap or to a block of its own, and
// between blocks of their own, some with a last huge page they do not fill
// enough to advise: each keeps the bytes asked for, starts on a huge-page
// boundary once it is mapped apart, takes writes to all of its new size and
// is given back with it.
TEST(HugePageBlocks, GrowKeepingTheirBytes)
{
    auto huge = huge_page();
    struct Case {
        std::size_t size;
        std::size_t new_size;
        std::size_t kept;
    };
    for (auto [size, new_size, kept] : { Case { 100, 4096, 100 }, Case { huge / 2, huge * 3, huge / 2 - 10 },
             Case { huge, huge + huge / 8, huge }, Case { huge * 2 + huge / 2, huge * 5, huge * 2 + 1 },
             Case { huge * 3, huge * 3 + 1, huge * 3 }, Case { huge * 3 - 1, huge * 3, huge * 3 - 1 } }) {
        SCOPED_TRACE(std::to_string(size) + " to " + std::to_string(new_size));
        auto* block = static_cast<unsigned char*>(allocate_huge_page_block(size));
        fill(block, kept);
        auto* grown = static_cast<unsigned char*>(grow_huge_page_block(block, size, new_size, kept));
        if (huge_page_block_mapped_bytes(new_size) > 0) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(grown) % huge, 0u);
        }
        EXPECT_TRUE(holds_fill(grown, kept));
        std::memset(grown + kept, 0x5a, new_size - kept);
        EXPECT_EQ(grown[new_size - 1], 0x5a);
        release_huge_page_block(grown, new_size);
    }
}

// A block mapped apart grows without memory beside it: its pages move to
// the grown block rather than being copied into it.
TEST(HugePageBlocks, GrowWithoutACopyBesideThem)
{
    auto size = huge_page() * 16;
    auto peak = quv::testing::resident_peak_of([size] {
        auto* block = static_cast<unsigned char*>(allocate_huge_page_block(size));
        fill(block, size);
        auto* grown = static_cast<unsigned char*>(grow_huge_page_block(block, size, size * 2, size));
        bool kept = holds_fill(grown, size);
        release_huge_page_block(grown, size * 2);
        return kept;
    });
    EXPECT_TRUE(peak.answer);
    EXPECT_LT(peak.bytes, size / 2 * 3) << "peak " << peak.bytes / 1024 << " KiB";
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
