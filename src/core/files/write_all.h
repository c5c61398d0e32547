#pragma once

#include <string_view>

#include "util/result/result.h"

namespace quv::core {

// Writes all the bytes to an open file, going on after partial writes and
// interruptions; a failure answers the system's text.
[[nodiscard]] Status write_all(int fd, std::string_view bytes);

} // namespace quv::core
