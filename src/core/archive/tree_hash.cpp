/*
 * Computes one SHA-256 over a folder's regular files, from their relative paths and contents. The
 * walk gathers the paths, sorting makes their order independent of the file system, and each file
 * then adds its path length, path and own digest to the tree hash. Permissions, times and empty
 * folders have no part in the result. A change to the order, path text or framing would give an
 * unchanged folder a different hash.
 */
#include "core/archive/tree_hash.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>
#include <vector>

#include <unistd.h>

#include <fmt/format.h>

#include "core/files/open_regular.h"
#include "core/files/os_error.h"
#include "core/files/path_rules.h"
#include "util/crypto/digest.h"
#include "util/crypto/hex.h"
#include "util/text/utf8.h"

namespace quv::core {

namespace {

namespace fs = std::filesystem;

std::string walk_error(const fs::path& path, const std::error_code& error)
{
    return fmt::format("IO error for operation on {}: {}", path.string(), os_error_text(error));
}

Result<std::vector<fs::path>> regular_files(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code error;
    fs::recursive_directory_iterator walker(folder, fs::directory_options::none, error);
    if (error)
        return fail(walk_error(folder, error));
    for (auto end = fs::recursive_directory_iterator(); walker != end; walker.increment(error)) {
        if (error)
            return fail(walk_error(folder, error));
        // symlink_status looks at the entry itself; a status that followed links would report the
        // target and the link test below could not match.
        fs::file_status status = walker->symlink_status(error);
        if (error)
            return fail(walk_error(walker->path(), error));
        if (fs::is_symlink(status))
            return fail("Skill içine sembolik bağlantı eklenmiş.");
        if (fs::is_regular_file(status))
            files.push_back(walker->path().lexically_relative(folder));
    }
    // A failed increment turns the iterator into the end iterator, so the loop stops without
    // reaching its own test. Without this one, a partial list would pass as complete.
    if (error)
        return fail(walk_error(folder, error));
    return files;
}

Result<util::crypto::Sha256Digest> contents_digest(const fs::path& file)
{
    // The walk saw a regular file; a link, FIFO or device swapped in since is
    // refused.
    auto opened = QUV_TRY(open_regular(file, FinalLink::refuse));
    // An empty result is reported as a missing file, since the walk had listed it a moment before.
    if (!opened)
        return fail(os_error_text(ENOENT));
    int fd = opened->get();
    util::crypto::Sha256 hasher;
    std::array<char, 65536> buffer;
    while (true) {
        ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0) {
            // A read interrupted by a signal has failed in no lasting way and is simply repeated.
            if (errno == EINTR)
                continue;
            return fail(os_error_text(errno));
        }
        if (got == 0)
            break;
        hasher.update(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    }
    return hasher.finish();
}

// Writes the high byte first whatever the processor's own order, so hashes agree between machines:
// 258 becomes six zero bytes, then 1 and 2.
std::array<std::uint8_t, 8> big_endian(std::uint64_t value)
{
    std::array<std::uint8_t, 8> bytes;
    for (int i = 7; i >= 0; --i) {
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value & 0xFF);
        value >>= 8;
    }
    return bytes;
}

} // namespace

Result<std::string> tree_hash(const fs::path& folder)
{
    if (auto safe = refuse_symlinks(folder); !safe)
        return fail(std::move(safe).error());
    auto files = QUV_TRY(regular_files(folder));
    // fs::path compares element by element, each as bytes, so "a/b" sorts
    // before "a-c".
    std::sort(files.begin(), files.end());

    util::crypto::Sha256 tree;
    for (const auto& relative : files) {
        // The path is brought to one textual form before hashing, and the length below is that of
        // this final text in bytes, not of the name on disk.
        std::string text = util::text::lossy_utf8(relative.generic_string());
        std::replace(text.begin(), text.end(), '\\', '/');
        auto digest = QUV_TRY(contents_digest(folder / relative));
        // The length marks where the path ends and the digest has a fixed 32 bytes, so two
        // different lists of files cannot run together into the same input.
        tree.update(big_endian(text.size()));
        tree.update(text);
        tree.update(digest);
    }
    return util::crypto::to_hex(tree.finish());
}

} // namespace quv::core
