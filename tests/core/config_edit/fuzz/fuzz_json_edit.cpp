// Arbitrary JSON and JSON-with-comments documents through the editors of
// the JSON agents and of OpenCode.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/config_edit/fuzz/roundtrip.h"
#include "core/config_edit/json_document.h"

namespace {

using quv::core::config_edit::JsonDialect;
using quv::core::config_edit::JsonDocument;
using quv::core::config_edit::JsonNode;

// Layouts the editors knowingly normalise: an empty object written with
// space inside comes back as "{}", and OpenCode keeps the `servers` map it
// had to create inside an existing `mcp` when that map is not dropped.
bool normalised(const JsonDocument& document, bool opencode)
{
    const auto& root = document.root();
    if (root.kind != JsonNode::Kind::object)
        return false;
    auto empty_with_space = [&](const JsonNode& node) {
        return node.kind == JsonNode::Kind::object && node.members.empty() && node.end - node.begin != 2;
    };
    if (empty_with_space(root))
        return true;
    const char* map = opencode ? "mcp" : "mcpServers";
    auto index = root.find_member(map);
    if (!index)
        return false;
    const auto& value = root.member_value(*index);
    if (empty_with_space(value))
        return true;
    if (opencode && value.kind == JsonNode::Kind::object) {
        auto servers = value.find_member("servers");
        if (!servers)
            return true;
        if (empty_with_space(value.member_value(*servers)))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    bool opencode = data[0] & 1;
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    auto document = JsonDocument::parse(text, opencode ? JsonDialect::with_comments : JsonDialect::strict);
    if (!document || normalised(*document, opencode))
        return 0;
    quv::core::fuzzing::check_roundtrip(text, opencode ? "opencode" : "json");
    return 0;
}
