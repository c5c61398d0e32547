#include "core/install/install_fixture.h"

namespace quv::core {
namespace {

using RepairTest = testing::InstallFixture;

TEST_F(RepairTest, BringsBackAMissingSkillUnderANewRecord)
{
    serve_archive();
    m_archives.start();
    auto manager = m_workspace.load();
    QUV_ASSERT_OK_AND_ASSIGN(auto old, install(manager, github_item()));
    auto folder = std::filesystem::path(old.path);

    QUV_ASSERT_ERROR(manager.repair_checked(old.id, github_item(), true, recorder(), m_endpoints),
        "Skill dosyaları yerinde. Onarım yalnızca eksik kurulumları geri getirir.");
    auto other = github_item();
    other.id = "skill:acme/tools:other/SKILL.md";
    QUV_ASSERT_ERROR(manager.repair_checked(old.id, other, true, recorder(), m_endpoints),
        "Kurulum kaydı bu katalog kaydına ait değil.");
    QUV_ASSERT_ERROR(manager.repair_checked("missing", github_item(), true, recorder(), m_endpoints),
        "Kurulum kaydı bulunamadı.");

    std::filesystem::remove_all(folder);
    m_reports.clear();
    QUV_ASSERT_OK_AND_ASSIGN(
        auto repaired, manager.repair_checked(old.id, github_item(), false, recorder(), m_endpoints));
    EXPECT_NE(repaired.id, old.id);
    EXPECT_EQ(repaired.verified, false);
    EXPECT_TRUE(std::filesystem::exists(folder / "SKILL.md"));
    EXPECT_EQ(stages(), (std::vector<std::string> { "prepare", "download", "extract", "write", "done" }));
    EXPECT_EQ(m_workspace.load().store().installed, std::vector<Installed> { repaired });
}

TEST_F(RepairTest, AFailedReinstallKeepsTheOldRecordInItsPlace)
{
    serve_archive();
    m_archives.start();
    auto manager = m_workspace.load();
    QUV_ASSERT_OK_AND_ASSIGN(auto first, install(manager, github_item()));
    auto second_item = github_item("second");
    second_item.id = "skill:acme/tools:second/SKILL.md";
    (*second_item.install)["folder"] = "second";
    QUV_ASSERT_OK_AND_ASSIGN(auto second, install(manager, second_item));
    std::filesystem::remove_all(first.path);

    // GitHub now refuses the archive.
    m_endpoints.github_archive = "https://127.0.0.1:1";
    auto repaired = manager.repair_checked(first.id, github_item(), true, recorder(), m_endpoints);
    ASSERT_FALSE(repaired.has_value());
    EXPECT_EQ(m_workspace.load().store().installed, (std::vector<Installed> { first, second }));
    EXPECT_EQ(manager.store().installed, (std::vector<Installed> { first, second }));
}

TEST_F(RepairTest, AnMcpEntryInPlaceIsNotRepaired)
{
    auto item = testing::item("mcp:demo", "Demo", "mcp");
    item.install = nlohmann::json { { "kind", "mcp" },
        { "config", { { "type", "http" }, { "url", "https://mcp.example/x" } } } };
    auto manager = m_workspace.load();
    QUV_ASSERT_OK_AND_ASSIGN(auto record, install(manager, item));
    QUV_ASSERT_ERROR(manager.repair_checked(record.id, item, std::nullopt, recorder(), m_endpoints),
        "MCP ayarı yerinde. Onarım yalnızca eksik kurulumları geri getirir.");

    std::filesystem::remove(record.path);
    QUV_ASSERT_OK_AND_ASSIGN(
        auto repaired, manager.repair_checked(record.id, item, std::nullopt, recorder(), m_endpoints));
    EXPECT_EQ(repaired.key, record.key);
    EXPECT_EQ(manager.store().installed, std::vector<Installed> { repaired });
}

} // namespace
} // namespace quv::core
