/*
 * Covers the manager's store from load to save: what load() makes of a missing, malformed or
 * unreadable state.json, and how update_store() writes a change or takes it back when the write
 * fails. Refused files are read again afterwards to show that their bytes were kept. Saved ones
 * are loaded into a second manager and compared as whole stores.
 */
#include "core/manager/manager_fixture.h"

namespace quv::core {
namespace {

using quv::testing::read_file;
using quv::testing::write_file;

TEST_F(ManagerTest, loads_an_empty_store_and_creates_the_state_folder)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto manager, load());
    EXPECT_TRUE(std::filesystem::is_directory(state_dir()));
    // Loading makes the folder but no file; the file first appears with a save.
    EXPECT_FALSE(std::filesystem::exists(state_file()));
    EXPECT_EQ(manager.store(), Store {});
    EXPECT_EQ(manager.store().preferences.theme, "system");
    EXPECT_EQ(manager.home(), root.path() / "home");
    EXPECT_EQ(manager.catalog().items.size(), 2u);
}

TEST_F(ManagerTest, a_file_that_does_not_parse_is_refused_and_kept)
{
    // An empty file is an error, unlike a missing one, which gives a fresh store.
    write_file(state_file(), "");
    auto empty = load();
    ASSERT_FALSE(empty.has_value());
    EXPECT_TRUE(empty.error().starts_with("Kurulum kaydı okunamadı: ")) << empty.error();

    // The installed record lacks itemId. That is noticed when the record closes, and its brace is
    // the 26th character, hence column 26 in the message.
    auto hand_edited = R"({"installed": [{"id": "r"}], "favorites": ["keep-me"]})";
    write_file(state_file(), hand_edited);
    auto missing = load();
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(), "Kurulum kaydı okunamadı: missing field `itemId` at line 1 column 26");
    EXPECT_EQ(read_file(state_file()), hand_edited);
}

// JSON that is not an object is no store either: read as an empty one, it
// would be overwritten by the next save.
TEST_F(ManagerTest, a_state_file_that_is_not_an_object_is_refused_and_kept)
{
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        { "[]", "invalid type: sequence, expected struct Store at line 1 column 0" },
        { "[[], []]", "invalid type: sequence, expected struct Store at line 1 column 0" },
        { "null", "invalid type: null, expected struct Store at line 1 column 4" },
        { "\"x\"", "invalid type: string \"x\", expected struct Store at line 1 column 3" },
    };
    // The column tells how far the reader had got: 0 for a sequence, refused at its start, 4 after
    // the letters of null, and 3 after the quoted x.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        write_file(state_file(), c.text);
        QUV_ASSERT_ERROR(load(), std::string("Kurulum kaydı okunamadı: ") + c.error);
        EXPECT_EQ(read_file(state_file()), c.text);
    }
}

TEST_F(ManagerTest, an_unreadable_state_file_gives_the_system_text)
{
    // A folder in the file's place exists but cannot be read as a file, so this must not pass for
    // a missing state file.
    std::filesystem::create_directories(state_file());
    QUV_ASSERT_ERROR(load(), "Is a directory (os error 21)");
}

TEST_F(ManagerTest, a_state_folder_that_cannot_be_created_gives_the_system_text)
{
    // state_dir() lies below "support", so a plain file of that name blocks the creation of the
    // folder.
    write_file(root.path() / "support", "a file where a folder belongs");
    QUV_ASSERT_ERROR(load(), "Not a directory (os error 20)");
}

TEST_F(ManagerTest, saves_and_loads_back_the_same_store)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto manager, load());
    QUV_ASSERT_OK(manager.update_store([](Store& store) {
        store.history.push_back({ "a", "x", "codex", Action::install, "2026-01-01T00:00:00Z" });
        store.pins["clawhub:o/s@1"] = std::string(64, 'c');
    }));
    struct stat status { };
    ASSERT_EQ(::stat(state_file().c_str(), &status), 0);
    // The mask leaves only the permission bits: the owner may read and write, and no one else has
    // access.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_FALSE(read_file(state_file()).ends_with("\n"));
    QUV_ASSERT_OK_AND_ASSIGN(auto again, load());
    EXPECT_EQ(again.store(), manager.store());
}

TEST_F(ManagerTest, a_failed_save_puts_the_store_back)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto manager, load());
    break_saving();
    QUV_ASSERT_ERROR(manager.update_store([](Store& store) { store.favorites.push_back("x"); }),
        "Sembolik bağlantı içeren hedefe yazılamaz.");
    EXPECT_TRUE(manager.store().favorites.empty());
}

TEST_F(ManagerTest, a_path_that_is_not_utf8_fails_the_save)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto manager, load());
    // The byte 0xff occurs in no UTF-8 text, so this path cannot be written as JSON. The save
    // fails before a file is made, and the added record is taken back.
    QUV_ASSERT_ERROR(
        manager.update_store([](Store& store) { store.installed.push_back(Installed { .path = "\xff" }); }),
        "path contains invalid UTF-8 characters");
    EXPECT_TRUE(manager.store().installed.empty());
    EXPECT_FALSE(std::filesystem::exists(state_file()));
}

TEST_F(ManagerTest, queries_with_the_stored_favorites)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto manager, load());
    QUV_ASSERT_OK(manager.favorite_known("mcp:io.x/y"));
    // The page has room for both catalog items, so a single result comes from the favourites
    // filter and not from paging.
    auto page = manager.query({ .favorites_only = true, .page_size = 10 });
    ASSERT_EQ(page.items.size(), 1u);
    EXPECT_EQ(page.items[0].id, "mcp:io.x/y");
}

} // namespace
} // namespace quv::core
