/*
 * Covers the two steps that show a registry entry inside the application. external_url turns an
 * item's source page into the address of its entry, or refuses it, and normalize_external then
 * reduces the JSON found there to one record shape shared by both registries. The address tests
 * pair accepted pages with near misses, while the record tests compare serialised text and then
 * alter single fields of the same entry to reach the fallbacks.
 */
#include "source/reader/external.h"

#include <gtest/gtest.h>

#include "fakes/http/mcp_registry.h"
#include "fakes/http/skills_registry.h"
#include "support/result_assertions.h"

namespace quv::source {
namespace {

using util::json::Ordered;

constexpr const char* not_shown = "Bu kaynak uygulama içinde gösterilemiyor.";

core::Item item_at(std::string source)
{
    core::Item item;
    item.source = std::move(source);
    return item;
}

TEST(ExternalUrl, MapsRegistryPagesToTheirEntries)
{
    // The expected addresses name the public hosts, so these tests need the built-in endpoints
    // rather than those of a fake server.
    auto endpoints = util::http::Endpoints::compiled_in();
    struct Case {
        const char* source;
        const char* entry;
    } cases[] = {
        { "https://clawhub.ai/ann/skills/deck", "https://clawhub.ai/api/v1/skills/deck?owner=ann" },
        { "https://clawhub.ai:443/a.b_c-d/skills/x", "https://clawhub.ai/api/v1/skills/x?owner=a.b_c-d" },
        { "https://registry.modelcontextprotocol.io/v0.1/servers/",
            "https://registry.modelcontextprotocol.io/v0.1/servers/" },
        { "https://registry.modelcontextprotocol.io/v0.1/servers/io.acme%2Fserver/versions/latest",
            "https://registry.modelcontextprotocol.io/v0.1/servers/io.acme%2Fserver/versions/latest" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.source);
        // A clawhub page moves its owner into the query: /ann/skills/deck becomes
        // /api/v1/skills/deck?owner=ann. An explicit port 443 disappears because it is the HTTPS
        // default. MCP registry addresses come back unchanged, and the %2F inside a server name
        // must stay encoded or it would split the name into two segments.
        QUV_ASSERT_OK_AND_ASSIGN(auto url, external_url(item_at(row.source), endpoints));
        EXPECT_EQ(url.href(), row.entry);
    }
}

TEST(ExternalUrl, RefusesOtherShapes)
{
    auto endpoints = util::http::Endpoints::compiled_in();
    // Most rows differ from an accepted page in one detail, such as a query, a fragment, another
    // port, a trailing slash or a dot segment. They share one error text, so SCOPED_TRACE is what
    // tells a failing row apart.
    for (const char* source : {
             "https://clawhub.ai/ann/skills/deck?x=1",
             "https://clawhub.ai/ann/skills/deck#top",
             "https://clawhub.ai:8443/ann/skills/deck",
             "https://clawhub.ai/ann/skills/deck/more",
             "https://clawhub.ai/ann/skills/deck/",
             "https://clawhub.ai/ann/plugins/deck",
             "https://clawhub.ai/./skills/deck",
             "https://clawhub.ai/ann/skills/d%20k",
             "https://user@clawhub.ai/ann/skills/deck",
             "http://clawhub.ai/ann/skills/deck",
             "https://clawhub.ai/ann/skills/..",
             "https://clawhub.ai/a\\b/skills/deck",
             "https://registry.modelcontextprotocol.io/v0.1/servers",
             "https://registry.modelcontextprotocol.io/v0/servers/x",
             "https://github.com/acme/deck",
             "not a link",
         }) {
        SCOPED_TRACE(source);
        QUV_ASSERT_ERROR(external_url(item_at(source), endpoints), not_shown);
    }
    // The letters are all acceptable here, so length alone causes the refusal: a slug of 101
    // characters is too long.
    auto long_slug = "https://clawhub.ai/ann/skills/" + std::string(101, 'a');
    QUV_ASSERT_ERROR(external_url(item_at(long_slug), endpoints), not_shown);
}

TEST(NormalizeExternal, ReducesASkillsRegistryEntry)
{
    auto value = Ordered::parse(fakes::FakeSkillsRegistry::entry_json("Deck", "ann"));
    // Comparing text instead of values also fixes the key order and shows that fields this
    // registry lacks stay present, as null or as an empty list.
    EXPECT_EQ(util::json::to_text(normalize_external("clawhub", value)),
        R"({"kind":"clawhub","title":"Deck","summary":"Shuffles cards.","readme":"# Deck\n","version":"1.0.2",)"
        R"("changelog":"Fixes.","license":"MIT-0","stats":{"downloads":12,"stars":3},"owner":"ann",)"
        R"("updatedAt":1700000500000,"remotes":[],"packages":[],"repository":null,"website":null,"status":null})");
    // A display name takes precedence over the handle, so the owner changes from ann to Ann A.
    value["owner"]["displayName"] = "Ann A.";
    EXPECT_EQ(normalize_external("clawhub", value)["owner"], "Ann A.");
    // An entry that is an array, not an object, still gives a record, with a null title instead of
    // a failure.
    EXPECT_EQ(normalize_external("clawhub", Ordered::array())["title"], nullptr);
}

TEST(NormalizeExternal, ReducesAnMcpRegistryEntryWithTheOfficialMetadata)
{
    // Of the three remotes only the first reaches the record: the second uses plain http and the
    // third, https:/, has no host.
    auto value = Ordered::parse(fakes::FakeMcpRegistry::server_json("io.acme/server", "",
        { { "streamable-http", "https://mcp.acme.example/mcp" }, { "sse", "http://mcp.acme.example/sse" },
            { "sse", "https:/" } },
        "deprecated"));
    EXPECT_EQ(util::json::to_text(normalize_external("registry", value)),
        R"({"kind":"registry","title":"io.acme/server","summary":"Reads io.acme/server","readme":null,)"
        R"("version":"1.2.0","changelog":null,"license":null,"stats":null,"owner":null,)"
        R"("updatedAt":"2026-02-03T04:05:06Z","remotes":[{"type":"streamable-http","url":"https://mcp.acme.example/mcp"}],)"
        R"("packages":[{"registryType":"npm","identifier":"@acme/server","version":"1.2.0"}],)"
        R"("repository":"https://github.com/acme/server","website":"https://acme.example","status":"deprecated"})");
    // Once the server has a title it replaces the name io.acme/server, which served as the title
    // above.
    value["server"]["title"] = "Acme";
    // Text where a list belongs must lead to an empty list, not to an error for the whole entry.
    value["server"]["remotes"] = "none";
    auto record = normalize_external("registry", value);
    EXPECT_EQ(record["title"], "Acme");
    EXPECT_EQ(record["remotes"], Ordered::array());
}

} // namespace
} // namespace quv::source
