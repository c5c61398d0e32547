/*
 * Holds two ways of reading a file that may be missing to the same answers: a value when it is
 * there, none when it is not, and an error when it cannot be read. The tests are parameterized by
 * a function pointer, so each one runs once per reader. The second reader returns another type and
 * goes through an adapter that gives it the first one's signature. Error texts are compared in
 * full, including the system's own.
 */
#include "core/files/read_optional.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

#include <fmt/format.h>

#include "core/files/open_regular.h"
#include "core/support/files.h"
#include "support/result_assertions.h"

namespace quv::core {
namespace {

using quv::testing::TempFolder;

using Reader = Result<std::optional<std::string>> (*)(const std::filesystem::path&);

// Keeps the three outcomes apart: a failed read is passed on as the error, a missing file becomes
// an empty optional inside a success, and bytes are copied into a string, since the view points
// into a buffer that goes when this function returns.
Result<std::optional<std::string>> read_into_file_bytes(const std::filesystem::path& path)
{
    auto read = QUV_TRY(read_optional_bytes(path));
    if (!read)
        return std::optional<std::string>();
    return std::optional<std::string>(read->view());
}

// Both readers, into a string and into memory that the read alone fills,
// answer alike.
class ReadOptional : public ::testing::TestWithParam<Reader> {
protected:
    Result<std::optional<std::string>> read(const std::filesystem::path& path) const
    {
        return GetParam()(path);
    }
};

TEST_P(ReadOptional, answers_none_for_a_missing_file_or_folder)
{
    TempFolder folder;
    QUV_ASSERT_OK_AND_ASSIGN(auto missing, read(folder.path() / "missing.json"));
    EXPECT_FALSE(missing.has_value());
    QUV_ASSERT_OK_AND_ASSIGN(auto deeper, read(folder.path() / "no/such/file"));
    EXPECT_FALSE(deeper.has_value());
}

TEST_P(ReadOptional, reads_bytes_unchecked)
{
    TempFolder folder;
    // The explicit length keeps the zero byte and what follows; without it the string would end
    // after 0xff. That first byte is never valid in UTF-8, so a reader that checked the encoding
    // would fail here.
    std::string bytes("\xff\x00x", 3);
    quv::testing::write_file(folder.path() / "f", bytes);
    QUV_ASSERT_OK_AND_ASSIGN(auto got, read(folder.path() / "f"));
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, bytes);
}

// A folder is an error, not a missing file, and has a different text from the other things that
// are not regular files, tested below.
TEST_P(ReadOptional, reports_a_folder_with_the_system_text)
{
    TempFolder folder;
    QUV_ASSERT_ERROR(read(folder.path()), "Is a directory (os error 21)");
}

TEST_P(ReadOptional, reports_an_unreadable_file)
{
    // Permission bits do not stop the superuser, so the read would succeed.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser reads every file";
    TempFolder folder;
    quv::testing::write_file(folder.path() / "secret", "x");
    std::filesystem::permissions(folder.path() / "secret", std::filesystem::perms::none);
    QUV_ASSERT_ERROR(read(folder.path() / "secret"), "Permission denied (os error 13)");
}

// Whatever stands at an agent's or the state's file name, reading neither
// blocks nor runs out of memory: only regular files under the cap are read.
TEST_P(ReadOptional, refuses_what_is_not_a_regular_file_without_blocking)
{
    // The error is a pattern whose braces take the path, known only once the case has its folder;
    // hence the run-time format below.
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* error;
    };
    // Opening a fifo for reading normally waits for a writer, and none comes here, so a regression
    // would hang the test instead of failing it. /dev/zero never ends, and is reached through a
    // link to show that what the link leads to is judged.
    const Case cases[] = {
        { "fifo", [](const auto& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
            "\"{}\" is not a regular file" },
        { "link to /dev/zero", [](const auto& path) { std::filesystem::create_symlink("/dev/zero", path); },
            "\"{}\" is not a regular file" },
        { "sparse file over the cap",
            [](const auto& path) {
                quv::testing::write_file(path, "");
                // Resizing leaves a hole, so the file is one byte over the cap without that much
                // being written to disk.
                std::filesystem::resize_file(path, read_cap + 1);
            },
            "\"{}\" is larger than 268435456 bytes" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        auto path = folder.path() / ".claude.json";
        c.make(path);
        QUV_ASSERT_ERROR(read(path), fmt::format(fmt::runtime(c.error), path.string()));
    }
}

// Files whose status tells no size (those of /proc) are read to their end
// all the same.
TEST_P(ReadOptional, reads_a_file_that_tells_no_size)
{
    struct stat status { };
    ASSERT_EQ(::stat("/proc/self/status", &status), 0);
    // Guards the premise: if the status told a size, the test would no longer show anything about
    // files without one.
    ASSERT_EQ(status.st_size, 0);
    QUV_ASSERT_OK_AND_ASSIGN(auto got, read("/proc/self/status"));
    ASSERT_TRUE(got.has_value());
    EXPECT_TRUE(got->starts_with("Name:")) << *got;
    // This field stands well after the first line, so a read that stopped early would miss it.
    EXPECT_NE(got->find("\nVmHWM:"), std::string::npos) << *got;
}

// The other side of the limit: exactly the cap is read, one byte more is refused above.
TEST_P(ReadOptional, reads_a_file_at_the_cap)
{
    TempFolder folder;
    auto path = folder.path() / "big.json";
    quv::testing::write_file(path, "");
    std::filesystem::resize_file(path, read_cap);
    QUV_ASSERT_OK_AND_ASSIGN(auto got, read(path));
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->size(), read_cap);
}

// The names follow the order of the values. A third reader would need a name of its own here, as
// GoogleTest rejects duplicates.
INSTANTIATE_TEST_SUITE_P(Readers, ReadOptional, ::testing::Values(&read_optional, &read_into_file_bytes),
    [](const auto& info) { return info.index == 0 ? "text" : "file_bytes"; });

} // namespace
} // namespace quv::core
