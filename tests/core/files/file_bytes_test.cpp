#include "core/files/file_bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace quv::core {
namespace {

// Appends `text` as a reader does: room first, then the bytes, then grow.
void append(FileBytes& bytes, std::string_view text)
{
    std::memcpy(bytes.room_for(text.size()), text.data(), text.size());
    bytes.grow(text.size());
}

std::string pattern(std::size_t size, char seed)
{
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>(seed + i % 61);
    return text;
}

// A file whose size its status did not tell is read on in blocks: the bytes
// grow from a small block of the heap into a mapped one of many megabytes,
// and those read first stay as they were.
TEST(FileBytes, keeps_earlier_bytes_as_they_grow_past_a_mapped_block)
{
    const std::size_t sizes[] = { 100, 65536, std::size_t(3) << 20, std::size_t(5) << 20 };
    FileBytes bytes;
    std::string expected;
    char seed = 'a';
    for (auto size : sizes) {
        auto part = pattern(size, seed++);
        append(bytes, part);
        expected += part;
        ASSERT_EQ(bytes.size(), expected.size());
        ASSERT_TRUE(bytes.view() == expected) << "after " << size << " more bytes";
    }
}

TEST(FileBytes, moves_its_bytes_and_leaves_the_source_empty)
{
    auto text = pattern(std::size_t(4) << 20, 'A');
    FileBytes first;
    append(first, text);
    FileBytes second(std::move(first));
    EXPECT_TRUE(second.view() == text);
    EXPECT_EQ(first.size(), 0u);

    FileBytes third;
    append(third, "small");
    third = std::move(second);
    EXPECT_TRUE(third.view() == text);
    EXPECT_EQ(second.size(), 0u);
}

} // namespace
} // namespace quv::core
