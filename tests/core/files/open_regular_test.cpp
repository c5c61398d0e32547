#include "core/files/open_regular.h"

#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "core/support/files.h"
#include "support/resident_peak.h"
#include "support/result_assertions.h"
#include "util/memory/huge_page_blocks.h"

namespace {

// The file whose next read first runs `change_before_read`, once: how a
// test makes a file change between the size its status tells and its read.
std::atomic<int> changed_file { -1 };
std::function<void()> change_before_read;

} // namespace

// The system's read as seen by the code under test, which takes the
// program's own definition.
extern "C" ssize_t read(int fd, void* into, size_t count)
{
    if (int armed = fd; changed_file.compare_exchange_strong(armed, -1))
        std::exchange(change_before_read, {})();
    return ::syscall(SYS_read, fd, into, count);
}

namespace quv::core {
namespace {

constexpr std::size_t mebibyte = std::size_t(1) << 20;

std::string patterned(std::size_t size)
{
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>('0' + i % 71);
    return text;
}

FileDescriptor written_and_opened(const std::filesystem::path& path, std::string_view text)
{
    quv::testing::write_file(path, text);
    auto opened = open_regular(path);
    if (!opened || !*opened)
        throw std::runtime_error("the file cannot be opened");
    return std::move(**opened);
}

// A file of `first` opened for reading, which becomes `then` right after
// its status was taken, before its first read.
class ChangingFile {
public:
    ChangingFile(std::string_view first, std::string then)
        : m_path(m_folder.path() / ".claude.json")
        , m_then(std::move(then))
        , m_file(written_and_opened(m_path, first))
    {
        changed_file = m_file.get();
        change_before_read = [this] { quv::testing::write_file(m_path, m_then); };
    }
    ~ChangingFile()
    {
        changed_file = -1;
        change_before_read = {};
    }
    ChangingFile(const ChangingFile&) = delete;
    ChangingFile& operator=(const ChangingFile&) = delete;

    Result<FileBytes> read() const { return read_whole_bytes(m_file, m_path); }
    const std::string& then() const { return m_then; }

private:
    quv::testing::TempFolder m_folder;
    std::filesystem::path m_path;
    std::string m_then;
    FileDescriptor m_file;
};

// Whether no page of [begin, begin + size) is mapped any more.
bool unmapped(const char* begin, std::size_t size)
{
    auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    unsigned char resident = 0;
    for (std::size_t at = 0; at < size; at += page) {
        if (::mincore(const_cast<char*>(begin) + at, page, &resident) == 0 || errno != ENOMEM)
            return false;
    }
    return true;
}

// A file that grows between its status and its read, from a block of the
// heap to one mapped apart or from one mapped apart to a larger one, is read
// whole.
TEST(ReadWholeBytes, reads_a_file_that_grew_after_its_status_whole)
{
    for (auto [first, then] :
        { std::pair { mebibyte, 2 * mebibyte }, std::pair { 3 * mebibyte, 9 * mebibyte } }) {
        SCOPED_TRACE(std::to_string(first) + " to " + std::to_string(then));
        auto text = patterned(then);
        ChangingFile file(std::string_view(text).substr(0, first), text);
        QUV_ASSERT_OK_AND_ASSIGN(auto bytes, file.read());
        EXPECT_TRUE(bytes.view() == file.then());
    }
}

// The block made for the size the status told is given back whole once the
// bytes go, with the size it was made with: a file that shrank to fewer huge
// pages leaves none of them behind, and one that shrank below the line of
// the heap's blocks is not given to the heap.
TEST(ReadWholeBytes, gives_back_the_whole_block_of_a_file_that_shrank_while_read)
{
    for (auto [first, then] :
        { std::pair { 6 * mebibyte, mebibyte * 7 / 4 }, std::pair { 2 * mebibyte, mebibyte } }) {
        SCOPED_TRACE(std::to_string(first) + " to " + std::to_string(then));
        auto text = patterned(first);
        ChangingFile file(text, text.substr(0, then));
        const char* block = nullptr;
        {
            QUV_ASSERT_OK_AND_ASSIGN(auto bytes, file.read());
            ASSERT_TRUE(bytes.view() == file.then());
            block = bytes.view().data();
        }
        EXPECT_TRUE(unmapped(block, util::memory::huge_page_block_mapped_bytes(first)));
    }
}

// A file that grows while it is read costs little more memory at the peak
// than itself: its block is grown, not copied, and the room it grows by (to
// twice the bytes read) is mapped only as the bytes fill it, a huge page at
// most past them. Made resident whole, that room would lift the peak to
// twice the file.
TEST(ReadWholeBytes, a_file_that_grows_while_read_peaks_near_its_size)
{
    auto text = patterned(33 * mebibyte);
    ChangingFile file(text.substr(0, 32 * mebibyte), text);
    auto peak = quv::testing::resident_peak_of([&file] {
        auto bytes = file.read();
        return bytes && bytes->view() == file.then();
    });
    EXPECT_TRUE(peak.answer);
    EXPECT_LE(peak.bytes, text.size() + text.size() / 4) << "peak " << peak.bytes / 1024 << " KiB";
}

} // namespace
} // namespace quv::core
