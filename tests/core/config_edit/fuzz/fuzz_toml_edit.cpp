// Arbitrary TOML documents through the editor of Codex's config.toml.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/config_edit/fuzz/roundtrip.h"
#include "core/config_edit/toml_document.h"
#include "core/config_edit/toml_scan.h"

namespace {

using quv::core::config_edit::TomlStatement;

// The one layout the editor knowingly normalises: an empty inline map
// written with space inside ("mcp_servers = { }") comes back as "{}".
bool normalised(std::string_view text)
{
    auto statements = quv::core::config_edit::scan_toml(text);
    if (!statements)
        return false;
    for (const auto& statement : *statements) {
        if (statement.kind != TomlStatement::Kind::pair)
            return false;
        const auto& value = statement.pair.front().value.front();
        if (statement.path.size() == 1 && statement.path.front() == "mcp_servers" && value.inline_table
            && value.members.empty() && value.end - value.begin != 2)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!quv::core::config_edit::parse_toml(text) || normalised(text))
        return 0;
    quv::core::fuzzing::check_roundtrip(text, "toml");
    return 0;
}
