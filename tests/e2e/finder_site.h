#pragma once

#include <nlohmann/json.hpp>

#include "fakes/site/fake_site_find.h"

namespace quv::testing {

// The site's finder answers the term "postgres" with one MCP server of the
// stand-in's catalog, which the application can install.
inline void suggest_for_postgres(fakes::FakeSiteFind& find)
{
    find.add_suggestions("postgres",
        nlohmann::json::array({ { { "slug", "acme-todo" }, { "type", "mcp" }, { "title", "acme-todo" },
            { "repo", "ritza-co/acme-todo" }, { "description", "An MCP server for a simple todo list" },
            { "power", 71 }, { "setup", nlohmann::json::array() } } }));
}

} // namespace quv::testing
