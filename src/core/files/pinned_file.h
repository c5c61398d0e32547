#pragma once

// What stands at a path, held by a descriptor that only pins it (O_PATH): its
// status, and an identity (device and inode) that cannot pass to another
// file while it is held. A replacement compares such identities to tell
// whether the file it swapped out is the one it examined.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include <sys/stat.h>

#include "core/files/file_descriptor.h"
#include "util/result/result.h"

namespace quv::core {

struct FileIdentity {
    dev_t device;
    ino_t inode;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

[[nodiscard]] FileIdentity identity_of(const struct stat& status);

struct PinnedFile {
    FileDescriptor descriptor;
    struct stat status;

    FileIdentity identity() const { return identity_of(status); }
};

// Whatever stands at the path, a final symbolic link not followed; none when
// nothing does.
[[nodiscard]] Result<std::optional<PinnedFile>> pin_file(const std::filesystem::path& path);

// When the file was made, in nanoseconds since the epoch, where its file
// system keeps that: unlike its inode number, never the same for a file made
// later. `fd` may be one that only pins the file.
[[nodiscard]] std::optional<std::uint64_t> birth_time(int fd);

// Test seam: no file has a birth time, as on a file system that keeps none
// (sshfs, bindfs, NFS). Unset in the application.
void set_birth_times_kept(bool kept);

// The regular file at the path, opened for reading without blocking, when it
// is `identity`; none for anything else or what cannot be opened.
[[nodiscard]] std::optional<FileDescriptor> open_as(
    const std::filesystem::path& path, const FileIdentity& identity);

// How much of a text a file must hold to match it.
enum class Extent { whole, beginning };

// Whether the open file, from its current offset to its end, holds the bytes
// of `pieces` in order: all of them, or with `Extent::beginning` any number
// of them from the first (none included). The file is read in blocks, never
// held whole; whatever cannot be read counts as other bytes.
[[nodiscard]] bool reads_as(int fd, std::span<const std::string_view> pieces, Extent extent);

// Whether the path holds a regular file that is `identity` and holds exactly
// `bytes`. The file is read in blocks, never held whole. Whatever cannot be
// opened or read counts as another file.
[[nodiscard]] bool holds_exactly(
    const std::filesystem::path& path, const FileIdentity& identity, std::string_view bytes);

} // namespace quv::core
