#pragma once

// Small catalog records for tests: an item with the members a test cares
// about, the rest left at their defaults.

#include <memory>
#include <string>
#include <vector>

#include "core/catalog/item.h"

namespace quv::testing {

inline core::Item item(std::string id, std::string name, std::string type = "skill")
{
    core::Item made;
    made.id = std::move(id);
    made.name = std::move(name);
    made.type = std::move(type);
    made.author = "someone";
    return made;
}

// An MCP server item run with npx, as the install tests use it.
inline core::Item mcp_item(std::string id = "mcp:demo", std::string name = "Demo server")
{
    auto made = item(std::move(id), std::move(name), "mcp");
    made.install = nlohmann::json {
        { "kind", "mcp" },
        { "config", { { "type", "stdio" }, { "command", "npx" }, { "args", { "-y", "@acme/demo" } } } },
    };
    return made;
}

inline core::Catalog catalog_of(std::vector<core::Item> items)
{
    core::Catalog catalog;
    catalog.items.assign(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    catalog.source = "test catalog";
    catalog.generated_at = "2026-11-08T15:58:35.116354Z";
    return catalog;
}

} // namespace quv::testing
