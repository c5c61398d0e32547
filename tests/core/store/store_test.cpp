/*
 * Checks the store's JSON form in both directions: read_store turns text into a Store, and
 * write_store turns a Store back into text. The tests compare exact output, so key order,
 * indentation and the choice between null and a left-out key are all part of what they fix.
 * Malformed input must fail with an exact message and position, and a path that cannot be written
 * as JSON text must fail the write.
 */
#include "core/store/store.h"

#include <gtest/gtest.h>

#include "support/result_assertions.h"

namespace quv::core {
namespace {

// The whole output for an empty store, byte for byte: two-space indentation, no newline at the
// end, and no "pins" or "accountFavorites" key.
constexpr std::string_view empty_store_text = R"({
  "installed": [],
  "history": [],
  "favorites": [],
  "preferences": {
    "theme": "system",
    "layout": "grid",
    "target": ""
  }
})";

TEST(Store, an_empty_object_is_the_empty_store_and_writes_without_pins)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto store, read_store("{}"));
    // Equality with a default Store ties the reader's defaults for missing keys to the struct's
    // own member defaults; changing one alone fails here.
    EXPECT_EQ(store, Store {});
    QUV_ASSERT_OK_AND_ASSIGN(auto text, write_store(store));
    EXPECT_EQ(text, empty_store_text);
}

TEST(Store, a_minimal_record_reads_defaults_and_writes_nulls)
{
    // The "unknown" key must not fail the read, and it is gone from the text written below.
    auto text = R"({"installed": [{"id": "r1", "itemId": "mcp:x", "agentId": "claude", "name": "X",
        "type": "mcp", "at": "2026-01-31T09:05:07.25Z", "path": "/h/.claude.json", "unknown": 1}]})";
    QUV_ASSERT_OK_AND_ASSIGN(auto store, read_store(text));
    ASSERT_EQ(store.installed.size(), 1u);
    const auto& record = store.installed[0];
    EXPECT_FALSE(record.created_map);
    EXPECT_FALSE(record.disabled);
    EXPECT_FALSE(record.archive_sha256.has_value());
    EXPECT_FALSE(record.verified.has_value());
    QUV_ASSERT_OK_AND_ASSIGN(auto written, write_store(store));
    // Unset members are written in two ways: hash, revision, key and config appear as null, while
    // createdMap, archiveSha256, verified and disabled are left out.
    EXPECT_EQ(written, R"({
  "installed": [
    {
      "id": "r1",
      "itemId": "mcp:x",
      "agentId": "claude",
      "name": "X",
      "type": "mcp",
      "at": "2026-01-31T09:05:07.25Z",
      "path": "/h/.claude.json",
      "hash": null,
      "revision": null,
      "key": null,
      "config": null
    }
  ],
  "history": [],
  "favorites": [],
  "preferences": {
    "theme": "system",
    "layout": "grid",
    "target": ""
  }
})");
}

TEST(Store, a_full_record_round_trips_with_sorted_config_keys)
{
    Store store;
    Installed record;
    record.id = "r";
    record.item_id = "mcp:io.github/x";
    record.agent_id = "cursor";
    record.name = "Ünlü";
    record.type = "mcp";
    record.at = "2026-01-31T09:05:07Z";
    record.path = "/h/.cursor/mcp.json";
    record.key = "quv-0123456789abcdef";
    // The keys are given with "url" first; nlohmann::json keeps object keys sorted, so "type"
    // comes first in the text.
    record.config = nlohmann::json::parse(R"({"url": "https://x", "type": "http"})");
    record.created_map = true;
    record.archive_sha256 = std::string(64, 'a');
    // A set false differs from an unset value: it is written as "verified": false, where the
    // minimal record has no such key.
    record.verified = false;
    record.disabled = true;
    store.installed.push_back(record);
    store.history.push_back({ "a1", "Ünlü", "cursor", Action::disable, "2026-01-31T09:05:08Z" });
    store.favorites = { "mcp:x", "quv-live:y" };
    store.preferences = { "dark", "list", "omp" };
    store.pins["clawhub:acme/pdf@1.0.0"] = std::string(64, 'b');
    store.account_favorites["u-ada"] = { "quv-live:z" };

    QUV_ASSERT_OK_AND_ASSIGN(auto text, write_store(store));
    // The fragment stops at the opening quote of the hash; the value itself is covered by the
    // comparison after reading back.
    EXPECT_NE(text.find(R"("config": {
        "type": "http",
        "url": "https://x"
      },
      "createdMap": true,
      "archiveSha256": ")"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find(R"("verified": false,
      "disabled": true)"),
        std::string::npos);
    EXPECT_NE(text.find(R"("action": "disable")"), std::string::npos);
    EXPECT_NE(text.find(R"("pins": {)"), std::string::npos);
    EXPECT_NE(text.find(R"("accountFavorites": {
    "u-ada": [
      "quv-live:z"
    ]
  })"),
        std::string::npos)
        << text;
    QUV_ASSERT_OK_AND_ASSIGN(auto read, read_store(text));
    EXPECT_EQ(read, store);
}

TEST(Store, records_may_come_as_arrays)
{
    auto text = R"({"history": [["a1", "n", "codex", "remove", "t"]], "preferences": ["light"]})";
    QUV_ASSERT_OK_AND_ASSIGN(auto store, read_store(text));
    ASSERT_EQ(store.history.size(), 1u);
    EXPECT_EQ(store.history[0].action, Action::remove);
    // Array elements fill the members in order, and a short array leaves the rest at their
    // defaults: ["light"] sets the theme and keeps "grid" and the empty target.
    EXPECT_EQ(store.preferences, (Preferences { "light", "grid", "" }));
}

struct BadCase {
    std::string_view name;
    std::string_view text;
    std::string_view error;
};

class BadStore : public ::testing::TestWithParam<BadCase> { };

TEST_P(BadStore, fails_with_the_reader_text)
{
    auto read = read_store(GetParam().text);
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error(), GetParam().error);
}

// Columns count from 1 and point at where the reader noticed the error: a missing field shows only
// at the record's closing brace, column 86, and an unknown action at the closing quote of "zap",
// column 61. The case names become test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BadStore,
    ::testing::Values(BadCase { "empty", "", "EOF while parsing a value at line 1 column 0" },
        BadCase { "missing_path",
            R"({"installed":[{"id":"r","itemId":"i","agentId":"a","name":"n","type":"skill","at":"t"}]})",
            "missing field `path` at line 1 column 86" },
        BadCase { "wrong_top_type", R"("x")",
            "invalid type: string \"x\", expected struct Store at line 1 column 3" },
        BadCase { "wrong_preferences", R"({"preferences": 3})",
            "invalid type: integer `3`, expected struct Preferences at line 1 column 17" },
        BadCase { "unknown_action",
            R"({"history":[{"id":"a","name":"n","agentId":"c","action":"zap","at":"t"}]})",
            "unknown variant `zap`, expected one of `install`, `remove`, `disable`, `enable` at line 1 "
            "column 61" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Store, refuses_to_write_a_path_that_is_not_utf8)
{
    Store store;
    // The byte 0xff occurs nowhere in valid UTF-8, so the write must return an error instead of
    // text with the byte replaced or dropped.
    store.installed.push_back(Installed { .id = "r", .path = "/h/\xff" });
    QUV_ASSERT_ERROR(write_store(store), "path contains invalid UTF-8 characters");
}

} // namespace
} // namespace quv::core
