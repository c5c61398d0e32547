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
// The most bytes that one write of this program was asked to take.
std::atomic<std::size_t> largest_asked { 0 };

} // namespace

// The system's gather write as seen by the code under test, which takes the
// program's own definition: cut at the limit when there is one.
extern "C" ssize_t writev(int fd, const struct iovec* pieces, int count)
{
    std::vector<iovec> taken(pieces, pieces + count);
    std::size_t asked = 0;
    for (const auto& piece : taken)
        asked += piece.iov_len;
    largest_asked = std::max<std::size_t>(largest_asked, asked);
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

// A large file goes out a megabyte at a time, in order, whether as one text
// or as pieces larger and smaller than that.
TEST(WriteAllPieces, WritesALargeFileInBoundedCalls)
{
    quv::testing::TempFolder folder;
    auto path = folder.path() / "large";
    std::string large(std::size_t(3) << 20, '\0');
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>('a' + i % 23);
    std::string_view whole = large;
    std::string_view pieces[] = { whole.substr(0, 100), "spliced in", whole.substr(100, largest_write),
        whole.substr(100 + largest_write) };
    std::string joined;
    for (auto piece : pieces)
        joined += piece;

    for (const auto& [name, written] : { std::pair { "one text", large }, std::pair { "pieces", joined } }) {
        SCOPED_TRACE(name);
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        largest_asked = 0;
        auto done = written == large ? write_all(fd, whole) : write_all(fd, pieces);
        ::close(fd);
        QUV_ASSERT_OK(done);
        EXPECT_EQ(quv::testing::read_file(path), written);
        EXPECT_EQ(largest_asked, largest_write);
    }
}

TEST(WriteAllPieces, ReportsTheSystemText)
{
    std::string_view pieces[] = { "a", "b" };
    QUV_ASSERT_ERROR(write_all(-1, pieces), "Bad file descriptor (os error 9)");
}

} // namespace
} // namespace quv::core
