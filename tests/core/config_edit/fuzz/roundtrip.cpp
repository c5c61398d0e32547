/*
 * Adds a stdio entry and then an http entry to a config text, each starting from the untouched
 * input, removes it again and aborts unless the original bytes return. The abort is what lets a
 * fuzzer record the input as a failure.
 */
#include "core/config_edit/fuzz/roundtrip.h"

#include <cstdio>
#include <cstdlib>

#include "core/mcp/edit_mcp_config.h"
#include "core/mcp/mcp_config.h"

namespace quv::core::fuzzing {

namespace {

[[noreturn]] void broken(const char* what, std::string_view text, const std::string& detail)
{
    // The view need not end in a null byte, so its length is passed along.
    std::fprintf(stderr, "%s\n--- input ---\n%.*s\n--- detail ---\n%s\n", what, static_cast<int>(text.size()),
        text.data(), detail.c_str());
    std::abort();
}

} // namespace

void check_roundtrip(std::string_view text, const std::string& format)
{
    Agent agent;
    agent.id = "fuzz";
    agent.format = format;
    const nlohmann::json recipes[] = {
        { { "type", "stdio" }, { "command", "npx" }, { "args", { "-y", "pkg@1" } } },
        { { "type", "http" }, { "url", "https://x.example/mcp" } },
    };
    // A map already in the input must survive being emptied; one that the add created must go.
    auto empty_map = has_mcp_map(agent, text) ? EmptyMap::keep : EmptyMap::drop;
    for (const auto& recipe : recipes) {
        auto entry = mcp_config(agent, recipe);
        if (!entry)
            broken("recipe refused", text, entry.error());
        auto added = edit_mcp_config(text, agent, "fz", *entry, McpEdit::add, empty_map);
        if (!added) {
            // Refusing an input is acceptable; only a failed read-back counts as broken.
            if (added.error() == edit_check_failed)
                broken("add failed its read-back", text, added.error());
            continue;
        }
        auto removed = edit_mcp_config(*added, agent, "fz", *entry, McpEdit::remove, empty_map);
        if (!removed)
            broken("remove refused its own entry", text, removed.error() + "\n--- added ---\n" + *added);
        if (*removed != text)
            broken("remove did not give back the input", text,
                "--- added ---\n" + *added + "\n--- removed ---\n" + *removed);
    }
}

} // namespace quv::core::fuzzing
