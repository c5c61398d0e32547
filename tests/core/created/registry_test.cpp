/*
 * Tests the list of folders and files that the program itself made, kept as created.json in a
 * state folder. Each test gets a fresh pair of sibling folders, one for that list and one for the
 * paths being recorded. Tests then record, look up, forget or tidy through the registry's
 * functions and check both the answers and the exact bytes on disk. The registry calls share
 * nothing but the state folder passed to them, so a test can plant its own list before calling.
 */
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "core/created/registry.h"
#include "support/result_assertions.h"
#include "support/temp_folder.h"

namespace quv::core::created {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& path)
{
    // Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty
    // string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

class CreatedRegistry : public ::testing::Test {
protected:
    fs::path state() const { return m_state.path() / "state"; }
    fs::path home() const { return m_state.path() / "h"; }
    fs::path list() const { return state() / "created.json"; }

    void SetUp() override
    {
        fs::create_directories(state());
        fs::create_directories(home());
    }

    quv::testing::TempFolder m_state;
};

TEST_F(CreatedRegistry, MissingDirsNearestFirst)
{
    auto deep = home() / "a" / "b" / "c";
    // With only home present, a/b/c gives c, then b, then a: the walk goes upwards and stops at
    // the first folder that exists.
    EXPECT_EQ(missing_dirs(deep), (std::vector<fs::path> { deep, home() / "a" / "b", home() / "a" }));
    EXPECT_TRUE(missing_dirs(home()).empty());
    EXPECT_TRUE(missing_dirs({}).empty());
    // The link's target does not exist, yet the name is taken, so it does not count as a folder
    // still to be made.
    fs::create_symlink(home() / "nowhere", home() / "dangling");
    EXPECT_TRUE(missing_dirs(home() / "dangling").empty());
}

TEST_F(CreatedRegistry, RecordsFoldersOnceAndWritesThePrettyFile)
{
    QUV_ASSERT_OK(record_dirs(state(), { home() / ".cursor" }));
    // The trailing slash makes no second entry: .cursor is already listed, so this call adds only
    // .cursor/x.
    QUV_ASSERT_OK(record_dirs(state(), { home() / ".cursor/", home() / ".cursor" / "x" }));
    EXPECT_EQ(read(list()),
        "{\n  \"dirs\": [\n    \"" + (home() / ".cursor").string() + "\",\n    \""
            + (home() / ".cursor" / "x").string() + "\"\n  ],\n  \"files\": []\n}");
}

TEST_F(CreatedRegistry, EmptyListTouchesNothing)
{
    QUV_ASSERT_OK(record_dirs(state(), {}));
    EXPECT_FALSE(fs::exists(list()));
}

TEST_F(CreatedRegistry, RecordFileClaimsOnlyMissingOrBlankFiles)
{
    auto config = home() / "mcp.json";
    // The last argument is what the file held before, with nullopt for no file. "{}" is content,
    // so the file is not claimed.
    QUV_ASSERT_OK(record_file(state(), config, std::string_view("{}")));
    EXPECT_FALSE(find_file(state(), config).has_value());
    // A byte that is not valid UTF-8 counts as content, even beside a space.
    QUV_ASSERT_OK(record_file(state(), config, std::string_view("\xff ")));
    EXPECT_FALSE(find_file(state(), config).has_value());

    QUV_ASSERT_OK(record_file(state(), config, std::string_view("\n")));
    auto found = find_file(state(), config);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->before, std::optional<std::string>("\n"));

    // The first record wins: recording the path again as missing must not replace the "\n"
    // remembered for it.
    QUV_ASSERT_OK(record_file(state(), config, std::nullopt));
    EXPECT_EQ(find_file(state(), config)->before, std::optional<std::string>("\n"));

    auto other = home() / "config.toml";
    QUV_ASSERT_OK(record_file(state(), other, std::nullopt));
    EXPECT_EQ(find_file(state(), other)->before, std::nullopt);
    EXPECT_NE(read(list()).find("\"before\": null"), std::string::npos);
}

TEST_F(CreatedRegistry, ForgetRemovesEveryRecordOfThePath)
{
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // next call. "/h/a" and "/h/a/" name one path, and both records must go.
    std::ofstream(list())
        << R"({"dirs": [], "files": [{"path": "/h/a"}, {"path": "/h/b", "before": ""}, {"path": "/h/a/"}]})";
    QUV_ASSERT_OK(forget_file(state(), "/h/a"));
    EXPECT_FALSE(find_file(state(), "/h/a").has_value());
    EXPECT_TRUE(find_file(state(), "/h/b").has_value());
}

TEST_F(CreatedRegistry, TidyRemovesEmptyRecordedFoldersUpwards)
{
    auto a = home() / "a";
    auto c = a / "b" / "c";
    fs::create_directories(c);
    QUV_ASSERT_OK(record_dirs(state(), { a, a / "b", c }));
    // Tidying starts at c and climbs through b to a, dropping each removed folder from the list
    // too.
    QUV_ASSERT_OK(tidy_dirs(state(), c));
    EXPECT_FALSE(fs::exists(a));
    EXPECT_EQ(read(list()), "{\n  \"dirs\": [],\n  \"files\": []\n}");
}

TEST_F(CreatedRegistry, TidyStopsAtAFolderWithContent)
{
    auto a = home() / "a";
    auto c = a / "b" / "c";
    fs::create_directories(c);
    // This file keeps b from being empty, so the climb removes c and ends there.
    std::ofstream(a / "b" / "keep") << "x";
    QUV_ASSERT_OK(record_dirs(state(), { a, a / "b", c }));
    QUV_ASSERT_OK(tidy_dirs(state(), c));
    EXPECT_FALSE(fs::exists(c));
    EXPECT_TRUE(fs::exists(a / "b" / "keep"));
}

TEST_F(CreatedRegistry, TidyDoesNothingFromAnUnrecordedFolder)
{
    auto c = home() / "a" / "b" / "c";
    fs::create_directories(c);
    QUV_ASSERT_OK(record_dirs(state(), { home() / "a", home() / "a" / "b" }));
    // c is empty but not recorded, so it stays, although both of its parents are recorded.
    QUV_ASSERT_OK(tidy_dirs(state(), c));
    EXPECT_TRUE(fs::exists(c));
}

TEST_F(CreatedRegistry, TidyForgetsFoldersTheUserDeletedAndGoesOn)
{
    auto a = home() / "a";
    fs::create_directories(a);
    // The folder "gone" is listed but never created, which stands for one deleted by hand. Its
    // entry is dropped and the climb still reaches a.
    QUV_ASSERT_OK(record_dirs(state(), { a, a / "gone" }));
    QUV_ASSERT_OK(tidy_dirs(state(), a / "gone"));
    EXPECT_FALSE(fs::exists(a));
    EXPECT_EQ(read(list()), "{\n  \"dirs\": [],\n  \"files\": []\n}");
}

TEST_F(CreatedRegistry, TidyLeavesALinkInPlace)
{
    auto link = home() / "link";
    fs::create_directories(home() / "target");
    // The target is an empty folder, so a check that followed the link would take it for one that
    // can go.
    fs::create_directory_symlink(home() / "target", link);
    QUV_ASSERT_OK(record_dirs(state(), { link }));
    QUV_ASSERT_OK(tidy_dirs(state(), link));
    EXPECT_TRUE(fs::is_symlink(link));
}

TEST_F(CreatedRegistry, LenientReading)
{
    // Records may also be arrays with their fields in order: dirs then files, and path then
    // before. The unknown key "other" is ignored, and a missing "before" is accepted.
    std::ofstream(list()) << R"([["/h/x"], [["/h/f", "  "], {"path": "/h/g", "other": 1}]])";
    EXPECT_EQ(find_file(state(), "/h/f")->before, std::optional<std::string>("  "));
    EXPECT_TRUE(find_file(state(), "/h/g").has_value());
    std::ofstream(list()) << R"({"unknown": true})";
    EXPECT_FALSE(find_file(state(), "/h/f").has_value());
}

// A damaged list is kept aside (with a note on standard error) rather than
// silently overwritten by the next save.
TEST_F(CreatedRegistry, DamagedListIsSetAsideBeforeTheNextSave)
{
    std::ofstream(list()) << "{\"dirs\": [\"/h/a\"";
    EXPECT_FALSE(find_file(state(), "/h/a").has_value());
    // A lookup alone leaves the damaged text where it is; only a save moves it.
    EXPECT_EQ(read(list()), "{\"dirs\": [\"/h/a\"");

    ::testing::internal::CaptureStderr();
    QUV_ASSERT_OK(record_dirs(state(), { "/h/b" }));
    auto note = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(note.starts_with("QUV skills could not read its created-files list (")) << note;

    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(state())) {
        // The rest of the name is not fixed, so the copy is found by its prefix.
        if (entry.path().filename().string().starts_with("created.json.damaged-"))
            kept.push_back(entry.path());
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(read(kept.front()), "{\"dirs\": [\"/h/a\"");
    EXPECT_EQ(read(list()), "{\n  \"dirs\": [\n    \"/h/b\"\n  ],\n  \"files\": []\n}");
}

TEST_F(CreatedRegistry, UnreadableListFailsInsteadOfStartingOver)
{
    // A folder in the list's place makes reading fail with a system error. Unlike damaged text, it
    // is not set aside: the save fails and the folder stays.
    fs::create_directories(list());
    auto result = record_dirs(state(), { "/h/b" });
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "Is a directory (os error 21)");
    EXPECT_TRUE(fs::is_directory(list()));
}

} // namespace
} // namespace quv::core::created
