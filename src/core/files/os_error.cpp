/*
 * Formats error numbers as text; the int form wraps its number in the generic category, whose
 * values are errno values, and hands it to the other overload.
 */
#include "core/files/os_error.h"

#include <cstring>

#include <fmt/format.h>

namespace quv::core {

std::string os_error_text(int error_number)
{
    return os_error_text(std::error_code(error_number, std::generic_category()));
}

std::string os_error_text(const std::error_code& error)
{
    return fmt::format("{} (os error {})", error.message(), error.value());
}

std::string os_error_name(int error_number)
{
    const char* name = ::strerrorname_np(error_number);
    return name ? std::string(name) : fmt::format("errno {}", error_number);
}

} // namespace quv::core
