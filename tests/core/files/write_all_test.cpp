#include "core/files/write_all.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/support/files.h"
#include "support/result_assertions.h"

namespace {

// The most bytes one write may take in this test program; none (0) for no
// limit. A system may stop a write anywhere (a pipe, a socket, a nearly full
// disk), inside a piece too.
std::atomic<std::size_t> write_limit { 0 };

} // namespace

// The system's gather write as seen by the code under test, which takes the
// program's own definition: cut at the limit when there is one.
extern "C" ssize_t writev(int fd, const struct iovec* pieces, int count)
{
    std::vector<iovec> taken(pieces, pieces + count);
    if (std::size_t left = write_limit; left > 0) {
        for (auto& piece : taken) {
            piece.iov_len = std::min(piece.iov_len, left);
            left -= piece.iov_len;
        }
    }
    return ::syscall(SYS_writev, fd, taken.data(), count);
}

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

// Writes that stop inside a piece go on from there until every byte landed,
// in order.
TEST(WriteAllPieces, GoesOnAfterAWriteThatStopsInsideAPiece)
{
    quv::testing::TempFolder folder;
    auto path = folder.path() / "pieces";
    std::vector<std::string> texts { "first piece,", "", "second,", "a much longer third piece,", "4" };
    std::vector<std::string_view> pieces(texts.begin(), texts.end());
    std::string joined;
    for (const auto& text : texts)
        joined += text;

    for (std::size_t limit : { 1u, 5u, 13u }) {
        SCOPED_TRACE(limit);
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        write_limit = limit;
        auto written = write_all(fd, pieces);
        write_limit = 0;
        ::close(fd);
        QUV_ASSERT_OK(written);
        EXPECT_EQ(quv::testing::read_file(path), joined);
    }
}

TEST(WriteAllPieces, ReportsTheSystemText)
{
    std::string_view pieces[] = { "a", "b" };
    QUV_ASSERT_ERROR(write_all(-1, pieces), "Bad file descriptor (os error 9)");
}

} // namespace
} // namespace quv::core
