#include "core/files/write_all.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/support/files.h"
#include "support/result_assertions.h"

namespace quv::core {
namespace {

// More pieces than one system call takes, empty ones among them, land in
// order.
TEST(WriteAllPieces, WritesEveryPieceInOrder)
{
    quv::testing::TempFolder folder;
    auto path = folder.path() / "pieces";
    std::vector<std::string> texts;
    for (int i = 0; i < 3000; ++i)
        texts.push_back(i % 7 == 0 ? std::string() : std::to_string(i) + ",");
    std::vector<std::string_view> pieces(texts.begin(), texts.end());
    std::string joined;
    for (const auto& text : texts)
        joined += text;

    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    QUV_ASSERT_OK(write_all(fd, pieces));
    ::close(fd);
    EXPECT_EQ(quv::testing::read_file(path), joined);
}

TEST(WriteAllPieces, ReportsTheSystemText)
{
    std::string_view pieces[] = { "a", "b" };
    QUV_ASSERT_ERROR(write_all(-1, pieces), "Bad file descriptor (os error 9)");
}

} // namespace
} // namespace quv::core
