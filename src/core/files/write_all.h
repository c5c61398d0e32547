#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "util/result/result.h"

namespace quv::core {

// The most bytes one system call writes. A file system may back a write
// with page-cache blocks as large as the write (2 MiB and more); on a virtual
// machine that hands its free large blocks back to the host, taking them
// again costs many times the copy, while a megabyte at a time costs the
// same whatever the machine.
inline constexpr std::size_t largest_write = std::size_t(1) << 20;

// Writes all the bytes to an open file, at most `largest_write` a call,
// going on after partial writes and interruptions; a failure answers the
// system's text.
[[nodiscard]] Status write_all(int fd, std::string_view bytes);

// The same for bytes given as pieces, written one after the other (an edited
// file as its kept parts and its few new ones, never joined in memory).
[[nodiscard]] Status write_all(int fd, std::span<const std::string_view> pieces);

} // namespace quv::core
