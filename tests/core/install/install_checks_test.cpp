#include "core/install/install_fixture.h"

namespace quv::core {
namespace {

struct RecipeCase {
    const char* name;
    std::function<void(Item&)> change;
    const char* error;
};

class InstallChecksTest : public testing::InstallFixture,
                          public ::testing::WithParamInterface<RecipeCase> { };

// Each recipe fault is refused before any download.
TEST_P(InstallChecksTest, RefusesTheRecipeBeforeAnyDownload)
{
    m_archives.start();
    auto manager = m_workspace.load();
    auto item = github_item();
    GetParam().change(item);
    QUV_ASSERT_ERROR(install(manager, item), GetParam().error);
    EXPECT_TRUE(m_archives.requests().empty());
    EXPECT_TRUE(manager.store().installed.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, InstallChecksTest,
    ::testing::Values(
        RecipeCase { "no_recipe", [](Item& i) { i.install.reset(); },
            "[no-recipe] Bu kaydın sayfasında uygulamanın çalıştırabileceği bir kurulum komutu yok." },
        RecipeCase { "unknown_kind", [](Item& i) { (*i.install)["kind"] = "binary"; },
            "Desteklenmeyen kurulum yöntemi." },
        RecipeCase { "name_not_standard", [](Item& i) { i.name = "My Skill"; },
            "Skill adı standart dosya düzenine uygun değil." },
        RecipeCase { "no_repo", [](Item& i) { i.install->erase("repo"); }, "Kaynak deposu eksik." },
        RecipeCase { "three_part_repo", [](Item& i) { (*i.install)["repo"] = "acme/tools/extra"; },
            "Geçersiz kaynak deposu." },
        RecipeCase {
            "one_part_repo", [](Item& i) { (*i.install)["repo"] = "acme"; }, "Geçersiz kaynak deposu." },
        RecipeCase {
            "dot_repo", [](Item& i) { (*i.install)["repo"] = "acme/.."; }, "Geçersiz kaynak deposu." },
        RecipeCase { "no_revision", [](Item& i) { i.install->erase("revision"); }, "Sabit sürüm eksik." },
        RecipeCase { "short_revision", [](Item& i) { (*i.install)["revision"] = "abc123"; },
            "Kaynak sürümü doğrulanamadı." },
        RecipeCase {
            "no_directory", [](Item& i) { i.install->erase("directory"); }, "Skill klasörü eksik." }),
    [](const auto& info) { return std::string(info.param.name); });

using InstallTargetTest = testing::InstallFixture;

TEST_F(InstallTargetTest, TheRecipeIsCheckedBeforeTheAgent)
{
    auto manager = m_workspace.load();
    auto item = github_item();
    item.install.reset();
    QUV_ASSERT_ERROR(install(manager, item, "nobody"),
        "[no-recipe] Bu kaydın sayfasında uygulamanın çalıştırabileceği bir kurulum komutu yok.");
    QUV_ASSERT_ERROR(install(manager, github_item(), "nobody"), "Hedef ajan bulunamadı.");
    // In the table, but not on this machine.
    QUV_ASSERT_ERROR(install(manager, github_item(), "cursor"), "Hedef ajan bulunamadı.");
}

// An empty folder at the skill's name, in the skills folder or, for Codex,
// in its older one, is named with what the person can do: it holds nothing
// to lose. A link to one is not a folder there, and a folder with anything
// in it is a skill of that name.
TEST_F(InstallTargetTest, AnEmptyFolderAtTheNameIsNamedAsOne)
{
    serve_archive();
    m_archives.start();
    auto codex = m_workspace.agent("codex");
    auto older = codex.root / "skills" / "demo";
    auto current = codex.skills / "demo";
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string error;
    };
    const std::string taken = "Bu isimde bir skill zaten var. Mevcut dosyalar korundu.";
    const Case cases[] = {
        { "empty in the skills folder", [&] { std::filesystem::create_directories(current); },
            current.string()
                + " klasörü bu skill'in adını tutuyor ama boş. Klasörde hiçbir şey yok; onu kaldır, "
                  "sonra tekrar dene." },
        { "empty in the older skills folder", [&] { std::filesystem::create_directories(older); },
            older.string()
                + " klasörü bu skill'in adını tutuyor ama boş. Klasörde hiçbir şey yok; onu kaldır, "
                  "sonra tekrar dene." },
        { "a hidden file in it", [&] { testing::write_file(current / ".keep", ""); }, taken },
        { "a link to an empty folder in the older skills folder",
            [&] {
                std::filesystem::create_directories(m_workspace.home() / "empty");
                std::filesystem::create_directories(older.parent_path());
                std::filesystem::create_directory_symlink(m_workspace.home() / "empty", older);
            },
            taken },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto manager = m_workspace.load();
        c.make();
        QUV_ASSERT_ERROR(install(manager, github_item(), "codex"), c.error);
        std::filesystem::remove_all(current);
        std::filesystem::remove_all(older);
    }
    EXPECT_TRUE(m_archives.requests().empty());
}

TEST_F(InstallTargetTest, ExistingFoldersAndInstallsAreNeverCovered)
{
    serve_archive();
    m_archives.start();
    auto manager = m_workspace.load();
    testing::write_file(m_workspace.agent("codex").root / "skills" / "demo" / "SKILL.md", "# older\n");
    QUV_ASSERT_ERROR(
        install(manager, github_item(), "codex"), "Bu isimde bir skill zaten var. Mevcut dosyalar korundu.");

    QUV_ASSERT_OK_AND_ASSIGN(auto record, install(manager, github_item()));
    QUV_ASSERT_OK(manager.set_enabled(record.id, false));
    QUV_ASSERT_ERROR(install(manager, github_item()), "Bu ajan için zaten kurulu.");
    EXPECT_EQ(m_archives.requests().size(), 1u);
}

} // namespace
} // namespace quv::core
