/*
 * Makes files under random temporary names, fills them, and removes them again unless they were
 * marked persisted. A caller gets its folder from `folder_for`, makes the file there with `create`
 * or `create_at`, calls `fill`, renames the file and marks it persisted, then may call
 * `flush_folder` so that the new name reaches the disk too. The fault set by `set_fill_fault` is
 * shared by the whole process and is asked during writing and flushing.
 */
#include "core/files/temporary_file.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <unistd.h>

#include <fmt/format.h>

#include "core/files/folder_owner.h"
#include "core/files/os_error.h"
#include "core/files/path_rules.h"
#include "core/files/write_all.h"
#include "core/files/write_failure.h"

namespace quv::core {

namespace {

constexpr int max_temporary_names = 65536;
// Six characters out of 62 give about 56.8 billion names. `is_temporary_name` relies on the same
// length, prefix and alphabet, so a change here alters which existing files it recognizes.
constexpr size_t temporary_suffix_length = 6;
constexpr std::string_view temporary_prefix = ".tmp";
constexpr std::string_view alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::string random_suffix()
{
    // One generator per thread needs no lock. Uniqueness does not rest on it: the exclusive open
    // in `create_at` settles whether a name is free.
    thread_local std::mt19937_64 generator { std::random_device {}() };
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::string suffix;
    for (size_t i = 0; i < temporary_suffix_length; ++i)
        suffix.push_back(alphabet[pick(generator)]);
    return suffix;
}

FillFault& fill_fault()
{
    static FillFault fault;
    return fault;
}

// 0, or the error number of the flush.
int flush_error(int fd)
{
    // A signal may interrupt fsync before it is done, so EINTR means trying again rather than
    // failure.
    while (::fsync(fd) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

} // namespace

TemporaryFile::TemporaryFile(int fd, std::filesystem::path path)
    : m_fd(fd)
    , m_path(std::move(path))
{
}

TemporaryFile::~TemporaryFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // The removal goes by name, not by descriptor. Once the file is renamed it must be marked
    // persisted, or whatever holds the old name by then would be deleted.
    if (!m_persisted)
        ::unlink(m_path.c_str());
}

Result<std::unique_ptr<TemporaryFile>> TemporaryFile::create(const std::filesystem::path& folder)
{
    for (int attempt = 0; attempt < max_temporary_names; ++attempt) {
        auto file = QUV_TRY(create_at(temporary_name_in(folder)));
        // A null pointer means the name was taken, and another is drawn; a real error ends the
        // loop at once.
        if (file)
            return file;
    }
    return fail(at_path("too many temporary files exist", folder));
}

Result<std::unique_ptr<TemporaryFile>> TemporaryFile::create_at(const std::filesystem::path& path)
{
    auto folder = path.parent_path();
    // O_EXCL makes the open fail if anything holds the name, even a dangling link, so no existing
    // file is opened or truncated. Mode 0600 keeps the contents to the owner from the start.
    int fd = make_at(path, [&] { return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600); });
    if (fd >= 0) {
        take_folder_owner(fd, folder);
        return std::make_unique<TemporaryFile>(fd, path);
    }
    int error = errno;
    // A taken name is a success with a null pointer, which callers must check before use.
    if (error == EEXIST)
        return std::unique_ptr<TemporaryFile>();
    // The folder is what the person acts on, not a name drawn at random.
    return fail(worded_failure(folder, error).value_or(at_path(os_error_text(error), path)));
}

Status TemporaryFile::fill(std::string_view bytes) const
{
    return fill(std::span(&bytes, 1));
}

Status TemporaryFile::fill(std::span<const std::string_view> pieces) const
{
    QUV_TRY(write_new(m_fd, m_path, pieces));
    // An injected error stands in for the flush, and fsync is then not called.
    int error = injected_fault(m_path, FillStep::flush).value_or(0);
    if (error == 0)
        error = flush_error(m_fd);
    if (error != 0)
        return fail(failure_in(m_path.parent_path(), error));
    return {};
}

Status write_new(int fd, const std::filesystem::path& path, std::span<const std::string_view> pieces)
{
    auto written = write_all(fd, pieces);
    // The injected fault only replaces a success; a real write error keeps its own text.
    if (auto error = injected_fault(path, FillStep::written); written && error)
        written = fail(os_error_text(*error));
    if (written)
        return {};
    auto told = failure_in(path.parent_path(), written.error());
    // Text that `failure_in` returned unchanged gains the path; text it worded anew stays as it
    // is.
    return fail(told == written.error() ? at_path(told, path) : told);
}

Result<std::filesystem::path> folder_for(const std::filesystem::path& target)
{
    if (target.empty() || !target.has_relative_path())
        return fail("Geçersiz hedef.");
    // Links are refused before any folder is made, so that none is created through one.
    QUV_TRY(refuse_symlinks(target));
    auto folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    QUV_TRY(make_folders(folder));
    return folder;
}

std::filesystem::path temporary_name_in(const std::filesystem::path& folder)
{
    return folder / (std::string(temporary_prefix) + random_suffix());
}

bool is_temporary_name(std::string_view name)
{
    // ".tmpAb3xY9" has the 4 + 6 characters needed and matches; ".tmp-b3xY9" does not, for its
    // dash. A match shows the form of the name, not who made the file.
    return name.size() == temporary_prefix.size() + temporary_suffix_length
        && name.starts_with(temporary_prefix)
        && name.find_first_not_of(alphabet, temporary_prefix.size()) == std::string_view::npos;
}

void flush_folder(const std::filesystem::path& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Flushing the folder is best effort: neither a failed open nor a failed flush reaches the
    // caller.
    if (fd < 0)
        return;
    (void)flush_error(fd);
    ::close(fd);
}

std::string at_path(const std::string& error, const std::filesystem::path& path)
{
    return fmt::format("{} at path \"{}\"", error, path.string());
}

std::string persist_failure_text(
    const std::filesystem::path& temporary, const std::filesystem::path& target, int error_number)
{
    return worded_failure(temporary.parent_path(), error_number, target)
        .value_or("failed to persist temporary file: " + os_error_text(error_number));
}

void set_fill_fault(FillFault fault)
{
    fill_fault() = std::move(fault);
}

std::optional<int> injected_fault(const std::filesystem::path& path, FillStep step)
{
    return fill_fault() ? fill_fault()(path, step) : std::nullopt;
}

} // namespace quv::core
