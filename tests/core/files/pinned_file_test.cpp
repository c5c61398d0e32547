#include "core/files/pinned_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "core/support/files.h"

namespace quv::core {
namespace {

struct ReadCase {
    std::string bytes;
    bool whole;
    bool beginning;
};

class ReadsAsTest : public ::testing::TestWithParam<ReadCase> { };

// A file holds a text given as pieces when its bytes are all of them in
// order; a beginning of it when they are any number of them from the first,
// none included, across the pieces' bounds and past an empty one. A byte
// that differs, or one past the text's end, holds neither; nor does a file
// longer than one block of reading whose later block differs.
TEST_P(ReadsAsTest, TellsTheWholeTextAndItsBeginnings)
{
    const auto& c = GetParam();
    testing::TempFolder folder;
    auto path = folder.path() / "file";
    testing::write_file(path, c.bytes);
    static const std::string long_piece(100000, 'x');
    const std::array<std::string_view, 4> pieces { "ab", "", "cd", long_piece };
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_GE(file.get(), 0);
    EXPECT_EQ(reads_as(file.get(), pieces, Extent::whole), c.whole);
    ASSERT_EQ(::lseek(file.get(), 0, SEEK_SET), 0);
    EXPECT_EQ(reads_as(file.get(), pieces, Extent::beginning), c.beginning);
}

INSTANTIATE_TEST_SUITE_P(Files, ReadsAsTest,
    ::testing::Values(ReadCase { "", false, true }, ReadCase { "a", false, true },
        ReadCase { "abc", false, true }, ReadCase { "abcd", false, true },
        ReadCase { "abcd" + std::string(70000, 'x'), false, true },
        ReadCase { "abcd" + std::string(100000, 'x'), true, true },
        ReadCase { "abcd" + std::string(100001, 'x'), false, false }, ReadCase { "abd", false, false },
        ReadCase { "abcd" + std::string(70000, 'x') + "y", false, false }));

} // namespace
} // namespace quv::core
