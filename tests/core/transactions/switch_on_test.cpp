// A switched-off skill is switched on only to a free name. What stands there
// is refused in words that fit it: an empty folder, which holds nothing the
// person would lose, is named as one with the way out (remove it); anything
// else, a folder that holds anything at all or a file, is refused as a
// folder of that name, and stays exactly as it is.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/support/fuse_view.h"
#include "core/transactions/frame.h"
#include "core/transactions/left_folders.h"
#include "core/transactions/transaction_fixture.h"

namespace quv::core::transactions {
namespace switch_on_test {

namespace fs = std::filesystem;

using testing::TransactionFixture;

constexpr const char* name_taken = "Hedef klasörde aynı adla bir klasör var. Dosyalar korundu.";

// The home the workspace is on: the temporary folder's own file system, or a
// FUSE view over it where the machine can mount one.
class SwitchOnTest : public ::testing::TestWithParam<std::optional<testing::FuseKind>> {
protected:
    void SetUp() override
    {
        if (!GetParam())
            return;
        auto view = testing::FuseView::mount(fixture.workspace().root(), *GetParam());
        if (!view)
            GTEST_SKIP() << "no " << testing::fuse_kind_name(*GetParam()) << " view: " << view.error();
        m_view = std::move(*view);
    }

    TransactionFixture fixture;

private:
    std::unique_ptr<testing::FuseView> m_view;
};

// What the person left at the skill's name while it was off, and the
// refusal it meets: the empty-folder words only for a folder with nothing
// in it.
struct AtTheName {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool empty;
};

const AtTheName at_the_name[] = {
    { "an empty folder", [](const fs::path& named) { fs::create_directory(named); }, true },
    { "a folder holding files",
        [](const fs::path& named) {
            testing::write_file(named / "SKILL.md", "# mine\n");
            testing::write_file(named / "notes/today.md", "kept");
        },
        false },
    { "a folder holding only a hidden file",
        [](const fs::path& named) { testing::write_file(named / ".keep", ""); }, false },
    { "a folder holding only an empty folder",
        [](const fs::path& named) { fs::create_directories(named / "empty"); }, false },
    { "a file", [](const fs::path& named) { testing::write_file(named, "a file of the person's"); }, false },
};

// Every file under `path` (or the file itself) with its bytes, and every
// folder, by its path relative to `path`.
std::map<std::string, std::string> contents(const fs::path& path)
{
    std::map<std::string, std::string> found;
    if (!fs::is_directory(path)) {
        found["."] = testing::read_file(path);
        return found;
    }
    for (const auto& entry : fs::recursive_directory_iterator(path)) {
        auto relative = fs::relative(entry.path(), path).string();
        found[relative] = entry.is_directory() ? "<folder>" : testing::read_file(entry.path());
    }
    return found;
}

// The refusal names only an empty folder as empty; whatever stands there
// stays as the person left it, and the skill stays off, whole where it
// waits, with no change pending. Once the person clears the name, the
// switch-on goes through.
TEST_P(SwitchOnTest, WhatStandsAtTheNameIsRefusedInWordsThatFitIt)
{
    auto manager = fixture.workspace().load();
    QUV_ASSERT_OK(fixture.install_skill(manager));
    QUV_ASSERT_OK(manager.set_enabled(testing::skill_record_id, false));
    auto record = *TransactionFixture::record_of(manager, "skill");
    auto waiting = disabled_folder(manager, record);
    auto named = fixture.skill_folder();
    for (const auto& found : at_the_name) {
        SCOPED_TRACE(found.name);
        found.make(named);
        auto before = contents(named);

        QUV_ASSERT_ERROR(manager.set_enabled(testing::skill_record_id, true),
            found.empty ? empty_folder_text(named) : name_taken);

        EXPECT_EQ(contents(named), before);
        EXPECT_TRUE(TransactionFixture::record_of(manager, "skill")->disabled);
        EXPECT_TRUE(TransactionFixture::record_of(fixture.workspace().load(), "skill")->disabled);
        EXPECT_EQ(testing::read_file(waiting / "SKILL.md"), "# demo\n");
        EXPECT_FALSE(fs::exists(pending_path(manager)));
        fs::remove_all(named);
    }
    QUV_ASSERT_OK(manager.set_enabled(testing::skill_record_id, true));
    EXPECT_EQ(testing::read_file(named / "SKILL.md"), "# demo\n");
}

std::string home_name(const ::testing::TestParamInfo<std::optional<testing::FuseKind>>& info)
{
    return info.param ? testing::fuse_kind_name(*info.param) : "local";
}

const std::optional<testing::FuseKind> homes[]
    = { std::nullopt, testing::FuseKind::bindfs, testing::FuseKind::sshfs };

INSTANTIATE_TEST_SUITE_P(Homes, SwitchOnTest, ::testing::ValuesIn(homes), home_name);

} // namespace switch_on_test
} // namespace quv::core::transactions
