#pragma once

#include <span>
#include <string_view>

#include "util/result/result.h"

namespace quv::core {

// Writes all the bytes to an open file, going on after partial writes and
// interruptions; a failure answers the system's text.
[[nodiscard]] Status write_all(int fd, std::string_view bytes);

// The same for bytes given as pieces, written one after the other (an edited
// file as its kept parts and its few new ones, never joined in memory).
[[nodiscard]] Status write_all(int fd, std::span<const std::string_view> pieces);

} // namespace quv::core
