#pragma once

// The one spelling of an operating-system failure shown to the user: the
// system's description followed by " (os error N)".

#include <string>
#include <system_error>

namespace quv::core {

[[nodiscard]] std::string os_error_text(int error_number);
[[nodiscard]] std::string os_error_text(const std::error_code& error);

// The error number's symbolic name ("EIO"), which a text in the
// application's own words may give for what it does not word itself; the
// number where the system knows no name.
[[nodiscard]] std::string os_error_name(int error_number);

} // namespace quv::core
