/*
 * Parses TOML text and turns the parser's exceptions into failed results.
 */
#include "core/config_edit/toml_document.h"

#include <fmt/format.h>

namespace quv::core::config_edit {

Result<toml::table> parse_toml(std::string_view text)
{
    try {
        return toml::parse(text);
    } catch (const toml::parse_error& error) {
        // `toml::parse_error` derives from `std::exception`, so its handler must come first to
        // report the position.
        return fail(fmt::format("{} at line {} column {}", error.description(), error.source().begin.line,
            error.source().begin.column));
    } catch (const std::exception& error) {
        return fail(std::string(error.what()));
    }
}

} // namespace quv::core::config_edit
