/*
 * Checks how the report store keeps its JSON state files on disk. The fixture gives each test a
 * fresh store in a temporary folder. Tests change state through the store and look at the file's
 * text, or write a file by hand and look at what the store makes of it. One store object serves
 * both directions, so it has to pick up changes made to the files behind its back.
 */
#include "reports/reports.h"

#include <gtest/gtest.h>

#include "core/support/files.h"
#include "support/temp_folder.h"

namespace quv::reports {
namespace {

class SettingsTest : public ::testing::Test {
protected:
    std::filesystem::path file(const char* name) const { return temp.path() / "support" / "reports" / name; }

    // Declared before the store, whose folders lie inside it, so it is built first and removed
    // last.
    testing::TempFolder temp;
    Reports store { temp.path() / "home", temp.path() / "support" };
};

TEST_F(SettingsTest, DefaultsWithoutAFileAndWritesOnlyWhatIsSet)
{
    EXPECT_EQ(store.settings(), Settings {});
    EXPECT_FALSE(store.upload_enabled());
    auto saved = store.set_collect(false);
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(saved->collect, false);
    EXPECT_EQ(testing::read_file(file("settings.json")), "{\n  \"upload\": false,\n  \"collect\": false\n}");
}

TEST_F(SettingsTest, MalformedFilesReadAsDefaults)
{
    // An empty file, cut JSON, a list instead of an object, a wrong type and a byte that is not
    // UTF-8.
    for (const char* text : { "", "{", "[]", "{\"upload\":\"yes\"}", "\xff" }) {
        testing::write_file(file("settings.json"), text);
        EXPECT_EQ(store.settings(), Settings {}) << text;
        testing::write_file(file("inbox.json"), text);
        EXPECT_EQ(store.inbox_state(), InboxState {}) << text;
    }
    testing::write_file(file("settings.json"), R"({"upload":true,"later":1})");
    EXPECT_TRUE(store.settings().upload);
}

TEST_F(SettingsTest, AgentsLeftOutStaySortedAndUnique)
{
    // Turning an agent off leaves collect unset, but turning one on sets collect to true, even
    // after an explicit false.
    ASSERT_TRUE(store.set_agent_collect("cursor", false));
    auto twice = store.set_agent_collect("cursor", false);
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->off_agents, std::vector<std::string> { "cursor" });
    EXPECT_FALSE(twice->collect.has_value());

    auto on = store.set_agent_collect("cursor", true);
    ASSERT_TRUE(on);
    EXPECT_TRUE(on->off_agents.empty());
    EXPECT_EQ(on->collect, true);

    ASSERT_TRUE(store.set_collect(false));
    EXPECT_EQ(store.set_agent_collect("cursor", true)->collect, true);

    for (const char* id : { "omp", "codex", "claude" })
        ASSERT_TRUE(store.set_agent_collect(id, false));
    EXPECT_EQ(testing::read_file(file("settings.json")),
        "{\n  \"upload\": false,\n  \"collect\": true,\n  \"off_agents\": [\n    \"claude\",\n    "
        "\"codex\",\n    \"omp\"\n  ]\n}");
}

TEST_F(SettingsTest, UploadWaitsForAPendingDeletion)
{
    ASSERT_EQ(store.set_upload_enabled(true), true);
    EXPECT_TRUE(store.upload_enabled());

    testing::write_file(file("measurement.json"), R"({"enabled":false,"deletion_pending":true})");
    // The pending deletion masks the stored choice without changing it, and it blocks turning
    // upload on but not off.
    EXPECT_FALSE(store.upload_enabled());
    EXPECT_EQ(store.set_upload_enabled(true).error(), "Wait for the measurement deletion to finish.");
    EXPECT_TRUE(store.settings().upload);
    EXPECT_EQ(store.set_upload_enabled(false), false);
    EXPECT_FALSE(store.settings().upload);

    // An unreadable measurement file counts as no pending deletion.
    testing::write_file(file("measurement.json"), "garbage");
    EXPECT_EQ(store.set_upload_enabled(true), true);
}

TEST_F(SettingsTest, AFailedWriteAnswersTheWritersTextAndKeepsTheFile)
{
    ASSERT_TRUE(store.set_collect(true));
    std::filesystem::path elsewhere = temp.path() / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    // The store's folder moves away and a link takes its place. The write through the link fails,
    // so the file behind it still says true.
    std::filesystem::rename(file("settings.json").parent_path(), elsewhere / "reports");
    testing::make_user_link(elsewhere / "reports", file("settings.json").parent_path());
    EXPECT_FALSE(store.set_collect(false));
    EXPECT_EQ(settings_of_text(testing::read_file(elsewhere / "reports" / "settings.json")).collect, true);
}

TEST_F(SettingsTest, InboxStateRoundTripsInKeyOrder)
{
    InboxState state;
    // Given in reverse order, so the text check below shows that the file is sorted by key.
    state.offsets = { { "zeta", 5 }, { "alpha", 10 } };
    state.invalid = 3;
    state.last_ingest = IngestStats { 1, 2, 3, 4 };
    state.last_sync = SyncReport { 99, 1, 1, 0, 0, 1, 0, std::nullopt };
    ASSERT_TRUE(store.save_inbox_state(state));
    EXPECT_EQ(store.inbox_state(), state);
    std::string text = testing::read_file(file("inbox.json"));
    EXPECT_LT(text.find("alpha"), text.find("zeta"));
    EXPECT_EQ(text.find("\"error\""), std::string::npos);
    EXPECT_NE(text.back(), '\n');
}

} // namespace
} // namespace quv::reports
