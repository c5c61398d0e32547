#include "core/install/install_fixture.h"
#include "fakes/http/skills_registry.h"
#include "util/crypto/digest.h"

namespace quv::core {
namespace {

class RegistryInstallTest : public testing::InstallFixture {
protected:
    RegistryInstallTest()
        : m_registry(m_workspace.root())
    {
        m_endpoints = m_registry.endpoints();
    }

    static Item registry_item()
    {
        auto made = testing::item("skill:clawhub:acme/demo", "demo");
        made.source = "https://clawhub.ai/acme/skills/demo";
        made.install = clawhub_recipe(made);
        return made;
    }

    static std::string package(const std::string& body)
    {
        return fakes::ZipBuilder()
            .file("SKILL.md", body)
            .file("_meta.json", "{\"version\":\"1.2.0\"}")
            .build();
    }

    fakes::FakeSkillsRegistry m_registry;
};

TEST_F(RegistryInstallTest, InstallsThePackageAndPinsItsDigest)
{
    auto bytes = package("# demo\n");
    m_registry.publish("acme", "demo", fakes::FakeSkillsRegistry::version_json("1.2.0"), bytes);
    m_registry.start();
    auto manager = m_workspace.load();

    QUV_ASSERT_OK_AND_ASSIGN(auto record, install(manager, registry_item()));

    auto digest = util::crypto::sha256_hex(bytes);
    EXPECT_EQ(record.revision, "clawhub:1.2.0");
    EXPECT_EQ(record.archive_sha256, digest);
    EXPECT_FALSE(record.verified.has_value());
    auto folder = m_workspace.agent("claude").skills / "demo";
    EXPECT_EQ(testing::read_file(folder / "SKILL.md"), "# demo\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "_meta.json"));
    EXPECT_EQ(stages(),
        (std::vector<std::string> { "prepare", "download", "download", "extract", "write", "done" }));
    EXPECT_EQ(m_workspace.load().store().pins.at("clawhub:acme/demo@1.2.0"), digest);

    // The same version served with other bytes is refused for any agent.
    m_registry.publish(
        "acme", "demo", fakes::FakeSkillsRegistry::version_json("1.2.0"), package("# changed\n"));
    QUV_ASSERT_ERROR(install(manager, registry_item(), "codex"),
        "[clawhub-hash-changed] Bu sürümün arşivi ilk kurulumdakinden farklı; kurulum durduruldu.");
    EXPECT_FALSE(std::filesystem::exists(m_workspace.agent("codex").skills / "demo"));
}

TEST_F(RegistryInstallTest, APackageOfAnotherVersionIsRefused)
{
    m_registry.publish("acme", "demo", fakes::FakeSkillsRegistry::version_json("1.3.0"), package("# demo\n"));
    m_registry.start();
    auto manager = m_workspace.load();
    QUV_ASSERT_ERROR(install(manager, registry_item()),
        "[clawhub-hash-changed] İndirilen arşiv beklenen sürüm değil; kurulum durduruldu.");
}

TEST_F(RegistryInstallTest, NoVersionMeansNoInstall)
{
    m_registry.publish("acme", "demo", "{}", package("# demo\n"));
    m_registry.start();
    auto manager = m_workspace.load();
    QUV_ASSERT_ERROR(install(manager, registry_item()),
        "[clawhub-no-version] 127.0.0.1 sürüm bilgisi okunamadı; sabit sürüm olmadan kurulum yapılmaz.");
    EXPECT_TRUE(manager.store().installed.empty());
}

TEST_F(RegistryInstallTest, ARecipeThatIsNotTheSourcesOwnIsRefused)
{
    auto manager = m_workspace.load();
    auto item = registry_item();
    (*item.install)["owner"] = "someone-else";
    QUV_ASSERT_ERROR(install(manager, item), "clawhub kaynağı doğrulanamadı.");
    item.install->erase("slug");
    QUV_ASSERT_ERROR(install(manager, item), "Skill adı eksik.");
}

} // namespace
} // namespace quv::core
