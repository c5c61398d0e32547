/*
 * Installs a release by building the whole new folder beside the old one and then swapping the two
 * names. Control runs in a fixed order: take the update lock, make a staging folder, unpack, check
 * that the result looks like the application, exchange. Until the exchange only the staging folder
 * is written to, so an earlier failure leaves the installed copy as it was. Unpacking treats each
 * archive entry as suspect and keeps one running total of bytes across the files. The cleanup of
 * leftovers takes the same lock, so it cannot delete a staging folder in use.
 */
#include "app_update/updater/install_folder.h"

#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include <fmt/format.h>

#include "app_update/support.h"
#include "app_update/updater/update_lock.h"
#include "core/files/file_descriptor.h"
#include "core/files/flagged_rename.h"
#include "core/files/os_error.h"
#include "core/files/path_rules.h"
#include "core/files/remove_on_exit.h"
#include "core/files/write_all.h"

namespace quv::app_update {
namespace {

constexpr std::uint64_t max_entries = 100'000;
// 2 GiB, or 2,147,483,648 bytes, for all files of the archive together.
constexpr std::uint64_t max_unpacked_bytes = 2ULL << 30;

struct ArchiveFree {
    void operator()(archive* handle) const { archive_read_free(handle); }
};

std::string refused(std::string_view why)
{
    return fmt::format("the update archive was refused: {}", why);
}

// A regular file of the archive, about to be written.
struct FileEntry {
    std::string_view name;
    std::filesystem::path target;
    bool executable;
    // The size from the entry's header, an upper bound for its blocks.
    std::uint64_t declared_size;
};

// Writes the entry's blocks at their offsets. A block that reaches past the
// declared size is refused, and every byte written counts in `unpacked`
// against the archive's allowance, so no block map can make the file larger
// than the archive said.
quv::Status write_entry(archive* reader, const FileEntry& entry, std::uint64_t& unpacked)
{
    const auto& target = entry.target;
    // O_EXCL makes a second entry for the same file fail instead of overwriting the first, and
    // with O_NOFOLLOW nothing is written through a link. The mode is further narrowed by the
    // process's umask.
    core::FileDescriptor fd(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
        entry.executable ? 0755 : 0644));
    if (fd.get() < 0)
        return fail(fmt::format("{}: {}", target.string(), core::os_error_text(errno)));
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    while (true) {
        int status = archive_read_data_block(reader, &block, &size, &offset);
        if (status == ARCHIVE_EOF)
            break;
        if (status != ARCHIVE_OK)
            return fail(
                refused(archive_error_string(reader) ? archive_error_string(reader) : "unreadable data"));
        // Clamped so that a negative offset does not turn into a huge unsigned number; the next
        // test still refuses it.
        auto start = static_cast<std::uint64_t>(std::max<la_int64_t>(offset, 0));
        // Subtracting instead of adding offset and size keeps the sum from overflowing. With a
        // declared size of 100, a block of 20 at offset 90 is refused because only 10 bytes
        // remain. The start is tested first so that the subtraction cannot wrap.
        if (offset < 0 || start > entry.declared_size || size > entry.declared_size - start)
            return fail(refused(fmt::format("{} holds data past its size", entry.name)));
        // Counted before writing, so the block that would pass the allowance never reaches the
        // disk.
        unpacked += size;
        if (unpacked > max_unpacked_bytes)
            return fail(refused("too large when unpacked"));
        if (::lseek(fd.get(), offset, SEEK_SET) < 0)
            return fail(core::os_error_text(errno));
        QUV_TRY(core::write_all(fd.get(), std::string_view(static_cast<const char*>(block), size)));
    }
    // The contents must be on the device before the exchange makes this tree the installed one.
    if (::fsync(fd.get()) != 0)
        return fail(core::os_error_text(errno));
    return {};
}

// Unpacks into `into`; answers the one top folder's name.
Result<std::string> unpack(std::string_view bytes, const std::filesystem::path& into)
{
    std::unique_ptr<archive, ArchiveFree> reader(archive_read_new());
    // Only gzip and tar are enabled, so libarchive does not try its other formats on the bytes.
    archive_read_support_filter_gzip(reader.get());
    archive_read_support_format_tar(reader.get());
    if (archive_read_open_memory(reader.get(), bytes.data(), bytes.size()) != ARCHIVE_OK)
        return fail(refused("not a gzip-compressed tar archive"));

    std::optional<std::string> top;
    std::uint64_t entries = 0;
    std::uint64_t unpacked = 0;
    archive_entry* entry = nullptr;
    while (true) {
        int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF)
            break;
        if (status != ARCHIVE_OK)
            return fail(refused(
                archive_error_string(reader.get()) ? archive_error_string(reader.get()) : "unreadable"));
        // Folders count too, so an archive of many empty entries is bounded although it adds
        // nothing to the byte total.
        if (++entries > max_entries)
            return fail(refused("too many entries"));
        const char* raw_name = archive_entry_pathname(entry);
        std::string name = raw_name ? raw_name : "";
        // Brings the spellings tar allows to one form before the checks: "./app/bin/" becomes
        // "app/bin". The size test keeps a lone "/" from becoming empty, and it is refused below
        // as absolute.
        while (name.size() > 1 && name.back() == '/')
            name.pop_back();
        while (name.starts_with("./"))
            name.erase(0, 2);
        if (name.empty() || name.starts_with('/') || !core::safe_relative(name))
            return fail(refused(fmt::format("unsafe path {}", raw_name ? raw_name : "")));
        // Asked before the file type, since a hard link entry may otherwise look like a regular
        // file.
        if (archive_entry_hardlink(entry) != nullptr || archive_entry_symlink(entry) != nullptr)
            return fail(refused(fmt::format("{} is a link", name)));
        auto type = archive_entry_filetype(entry);
        if (type != AE_IFREG && type != AE_IFDIR)
            return fail(refused(fmt::format("{} is neither a file nor a folder", name)));

        // The part before the first slash: "app/bin/tool" gives "app", and a name without a slash
        // gives itself. Every entry must share it, because a single folder is exchanged in the
        // end.
        auto first = name.substr(0, name.find('/'));
        if (top && *top != first)
            return fail(refused("more than one top folder"));
        top = first;
        // A regular file whose name is its own first part has no folder around it.
        if (type == AE_IFREG && name == first)
            return fail(refused("a file at the top"));

        auto target = into / name;
        std::error_code error;
        if (type == AE_IFDIR) {
            std::filesystem::create_directories(target, error);
            if (error)
                return fail(core::os_error_text(error));
            continue;
        }
        // A release holds whole files: a block map of holes is no part of one.
        if (archive_entry_sparse_count(entry) > 0)
            return fail(refused(fmt::format("{} is a sparse file", name)));
        // An unset size would read as 0, and a negative one would become huge in the cast below.
        if (!archive_entry_size_is_set(entry) || archive_entry_size(entry) < 0)
            return fail(refused(fmt::format("{} has no size", name)));
        auto declared = static_cast<std::uint64_t>(archive_entry_size(entry));
        // The running total is within the maximum here, as write_entry fails once it is passed, so
        // the subtraction cannot wrap. This refuses an oversized file before it is created.
        if (declared > max_unpacked_bytes - unpacked)
            return fail(refused("too large when unpacked"));
        // An archive need not list a folder before the files in it.
        std::filesystem::create_directories(target.parent_path(), error);
        if (error)
            return fail(core::os_error_text(error));
        // Only the owner's execute bit is taken from the archive; other mode bits, setuid among
        // them, are dropped.
        bool executable = (archive_entry_perm(entry) & 0100) != 0;
        QUV_TRY(write_entry(reader.get(), FileEntry { name, target, executable, declared }, unpacked));
    }
    // An archive without entries reaches the end normally, so it has to be caught here.
    if (!top)
        return fail(refused("it is empty"));
    return *top;
}

quv::Status check_application(const std::filesystem::path& folder)
{
    for (auto name : { installed_executable, install_marker }) {
        std::error_code error;
        // symlink_status does not follow links, so a link by that name does not pass; a missing
        // file gives another type and fails too.
        if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(folder / name, error)))
            return fail(refused(fmt::format("its folder holds no {}", name)));
    }
    return {};
}

} // namespace

quv::Status install_folder(const std::filesystem::path& installed, std::string_view archive)
{
    // A relative path would depend on the working directory, and the parent is needed for the lock
    // and the staging folder.
    if (!installed.is_absolute() || !installed.has_parent_path())
        return fail(fmt::format("the installed application folder is unknown: {}", installed.string()));
    auto parent = installed.parent_path();
    // Declared before the staging folder and so destroyed after it: the old tree is removed while
    // the lock is still held.
    auto lock = QUV_TRY(UpdateLock::take(parent));

    // Staging beside the installed folder, not in a temporary directory, keeps both on one file
    // system in the usual case, which a rename needs.
    std::string pattern = (parent / (std::string(update_staging_prefix) + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        return fail(fmt::format("{}: {}", parent.string(), core::os_error_text(errno)));
    // From here every return removes the staging folder, with a half-unpacked tree or the old
    // application in it.
    core::RemoveOnExit staging(pattern);

    auto top = QUV_TRY(unpack(archive, staging.path()));
    auto unpacked = staging.path() / top;
    QUV_TRY(check_application(unpacked));
    // One step from the old application to the new: a kill on either side
    // of it leaves one whole application at the installed path, and the
    // other in the staging folder, which the next start removes.
    if (int error = core::exchange_names(unpacked, installed); error != 0) {
        // A refusal of the flags means the file system lacks the exchange, so the user gets advice
        // on moving the application instead of a bare system error.
        if (core::refuses_flags(error))
            return fail(std::string(cannot_exchange_text));
        return fail(fmt::format("{}: {}", installed.string(), core::os_error_text(error)));
    }
    // The old tree is now in the staging folder, which goes with it.
    return {};
}

void remove_install_leftovers(const std::filesystem::path& installed)
{
    // While another process installs, its staging folder is no leftover.
    auto lock = UpdateLock::take(installed.parent_path());
    if (!lock)
        return;
    std::error_code error;
    std::filesystem::directory_iterator entries(installed.parent_path(), error);
    if (error)
        return;
    for (const auto& entry : entries) {
        // The prefix also covers the trial folders of exchanges_folders_in, so one cut short by a
        // kill goes here too.
        if (!entry.path().filename().string().starts_with(update_staging_prefix))
            continue;
        std::error_code ignored;
        // is_directory follows links, so the second test is what leaves a link to a folder alone.
        // A folder that cannot be removed is passed over and the rest are still tried.
        if (entry.is_directory(ignored) && !entry.is_symlink(ignored))
            std::filesystem::remove_all(entry.path(), ignored);
    }
}

} // namespace quv::app_update
