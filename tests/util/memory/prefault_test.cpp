#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "util/memory/prefault.h"

namespace quv::util::memory {
namespace {

// Mapping pages ahead changes nothing a program can see: what was written
// stays, at any alignment and size, the tiny and empty ranges included.
TEST(Prefault, LeavesEveryByteAsItWas)
{
    std::vector<std::uint8_t> block(1 << 20);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = std::uint8_t(i * 7 + 3);
    auto expected = block;
    struct Range {
        std::size_t from;
        std::size_t size;
    };
    for (auto range : { Range { 0, block.size() }, Range { 1, block.size() - 1 }, Range { 4095, 70000 },
             Range { 100, 10 }, Range { 0, 0 } })
        prefault(block.data() + range.from, range.size);
    EXPECT_EQ(block, expected);
}

// Room reserved and not yet written is mapped, and reads as whatever is
// then written to it.
TEST(Prefault, ReservedRoomTakesWhatIsWrittenLater)
{
    std::vector<std::uint64_t> numbers;
    numbers.reserve(1 << 18);
    prefault(numbers.data(), numbers.capacity() * sizeof(std::uint64_t));
    for (std::uint64_t i = 0; i < numbers.capacity(); ++i)
        numbers.push_back(i * i);
    for (std::uint64_t i = 0; i < numbers.size(); i += 4097)
        EXPECT_EQ(numbers[i], i * i);
}

} // namespace
} // namespace quv::util::memory
