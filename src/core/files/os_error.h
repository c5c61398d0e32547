#pragma once

// The one spelling of an operating-system failure shown to the user: the
// system's description followed by " (os error N)".

#include <string>
#include <system_error>

namespace quv::core {

[[nodiscard]] std::string os_error_text(int error_number);
[[nodiscard]] std::string os_error_text(const std::error_code& error);

} // namespace quv::core
