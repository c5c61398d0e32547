#pragma once

// How files that come from outside (agent configuration files, skill files,
// state files) are opened and read: never blocking on whatever stands at the
// path, only when it is a regular file, and never more than a size cap.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "core/files/file_bytes.h"
#include "core/files/file_descriptor.h"
#include "util/result/result.h"

namespace quv::core {

// Far above any real configuration or state file; a file beyond it is
// refused instead of filling the memory.
inline constexpr std::size_t read_cap = std::size_t(256) << 20;

// Whether a symbolic link at the end of the path is followed or refused
// (with the system's text for a link that is not followed).
enum class FinalLink { follow, refuse };

// Opens the file for reading without waiting: a FIFO, a socket or a device
// at the path never stalls the open or a read, and is refused with
// "\"<path>\" is not a regular file"; a folder fails with the system's text
// for it. None when the file, or a folder on its path, does not exist.
[[nodiscard]] Result<std::optional<FileDescriptor>> open_regular(
    const std::filesystem::path& path, FinalLink final_link = FinalLink::follow);

// Reads an open file whole. More than `cap` bytes are refused with
// "\"<path>\" is larger than <cap> bytes".
[[nodiscard]] Result<std::string> read_whole(
    const FileDescriptor& file, const std::filesystem::path& path, std::size_t cap = read_cap);
// The same into memory that the read alone fills, for a file that may be
// large and is only looked at.
[[nodiscard]] Result<FileBytes> read_whole_bytes(
    const FileDescriptor& file, const std::filesystem::path& path, std::size_t cap = read_cap);

} // namespace quv::core
