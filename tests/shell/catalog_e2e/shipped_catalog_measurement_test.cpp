// Measurement on the real runtime with its loop running: an install of a
// pinned skill reaches the loopback site as a signed install event, and a
// forget request ends with the site's confirmation and the credentials gone.

#include <chrono>
#include <thread>

#include "fakes/archive/zip_builder.h"
#include "fakes/site/fake_site.h"
#include "fakes/site/fake_site_measurement.h"
#include "fakes/site/memory_key_store.h"
#include "reports/measurement_loop.h"
#include "shell/catalog_e2e/shipped_catalog_fixture.h"
#include "shell/commands/report_commands.h"

namespace quv::testing::shipped_catalog_measurement {
namespace {

namespace fs = std::filesystem;

// Serves as the pattern for choosing a skill; it is not the one installed here.
constexpr const char* pdf_skill = "skill:anthropics/skills:skills/pdf/SKILL.md";

// Adds a second loopback server, the measurement site, and a running measurement loop to the
// catalog fixture. Commands put work into the shared native state, the loop sends it from its own
// side, and the tests poll the site or the status command to see the result.
class ShippedCatalogMeasurementTest : public ShippedCatalogTest {
protected:
    void SetUp() override
    {
        // Creates the native state and the dispatcher that everything below uses, so it has to
        // come first.
        ShippedCatalogTest::SetUp();
        m_site.start();
        util::http::Endpoints site_endpoints { .site = m_site.base_url(), .ca_file = m_site.ca_file() };
        // The commands and the loop get the same key store and the same site, so a forget request
        // made through a command concerns the credentials the loop signs with.
        ASSERT_TRUE(shell::bind_report_commands(
            *m_dispatcher, m_native, shell::ReportUpload { m_keys, site_endpoints }));
        auto http = reports::Http::create(site_endpoints);
        ASSERT_TRUE(http) << http.error();
        m_loop = reports::MeasurementLoop::start(
            reports::MeasurementParts {
                .reports = m_native->reports(),
                .sender = m_native->sender(),
                .keys = m_keys,
                .sources = m_native->measurement(),
                .transport = std::make_shared<const reports::Http>(std::move(*http)),
                .clock = std::make_shared<util::time::SystemClock>(),
            },
            m_native->measurement_wake());
    }

    void TearDown() override
    {
        // The loop is joined before the runtime shuts down and while the site still exists. It is
        // null when SetUp stopped at an assertion, since TearDown runs even then.
        if (m_loop)
            m_loop->stop_and_join();
        ShippedCatalogTest::TearDown();
    }

    // Polls `done` for up to a minute, as a loaded machine may be slow.
    template<typename Done> bool eventually(Done&& done)
    {
        // 1200 rounds of 50 ms make 60 seconds of sleeping; the first check comes before any
        // sleep, so a condition that already holds costs no time.
        for (int i = 0; i < 1200; ++i) {
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    bool install_event_arrived(const std::string& reference) const
    {
        for (const auto& request : m_measurement.received("api/olcum")) {
            // With exceptions turned off, a malformed body becomes a discarded value, which is not
            // an object and is skipped below together with requests whose signature does not hold.
            auto body = nlohmann::json::parse(request.body, nullptr, false);
            if (!request.signature_ok || !body.is_object())
                continue;
            // Only the first skill of each install event is compared, which is enough for a test
            // that installs one.
            for (const auto& event : body["events"])
                if (event["type"] == "install" && event["skills"][0]["id"] == reference)
                    return true;
        }
        return false;
    }

    // A folder of its own, as the archive host's CA file lies in the top one.
    static fs::path own_folder(const fs::path& folder)
    {
        // Creates the folder and returns it, so that it exists before the initializer of `m_site`
        // passes it on.
        fs::create_directories(folder);
        return folder;
    }

    // Declaration order matters: `m_measurement` is built on the site and so follows it, and
    // `m_loop`, declared last, is destroyed before everything it talks to.
    fakes::FakeSite m_site { own_folder(m_temp.path() / "site") };
    fakes::FakeSiteMeasurement m_measurement { m_site };
    std::shared_ptr<fakes::MemoryKeyStore> m_keys = std::make_shared<fakes::MemoryKeyStore>();
    std::unique_ptr<reports::MeasurementLoop> m_loop;
};

TEST_F(ShippedCatalogMeasurementTest, AnInstallIsSharedAndAForgetDeletesItAtTheSite)
{
    // A pinned skill installed the way the PDF skill is, whose name gives it
    // a reference of its own.
    auto pdf = call("get_item", { { "id", pdf_skill } });
    ASSERT_TRUE(pdf.ok) << pdf.value.dump();
    std::string skill;
    std::optional<std::string> reference;
    // Takes the first item whose recipe has the same kind as the PDF skill's and names both a
    // revision and a directory, so the archive below can be built from it.
    for (const auto& candidate : m_native->catalog()->items()) {
        if (!candidate.install)
            continue;
        const auto& install = *candidate.install;
        if (!install.is_object() || install.value("kind", "") != pdf.value["install"].value("kind", "")
            || !install.contains("revision") || !install.contains("directory"))
            continue;
        // The assignment is the condition. An item without a reference leaves `reference` empty
        // and the search goes on, so if none qualifies the assertion after the loop stops the
        // test.
        if ((reference = m_native->refs()->item_ref(candidate.id, nullptr))) {
            skill = candidate.id;
            break;
        }
    }
    ASSERT_TRUE(reference);
    auto item = call("get_item", { { "id", skill } });
    ASSERT_TRUE(item.ok) << item.value.dump();
    const auto& recipe = item.value["install"];
    std::string revision = recipe.value("revision", "");
    std::string repo = recipe.value("repo", "");
    // Repo "owner/tools" at a revision starting with 0123456789 gives "tools-0123456/".
    std::string top = repo.substr(repo.find('/') + 1) + "-" + revision.substr(0, 7) + "/";
    auto archive = fakes::ZipBuilder()
                       .folder(top)
                       .file(top + recipe.value("directory", "") + "/SKILL.md", "---\nname: shared\n---\n")
                       .build();
    m_archives.serve("/" + repo + "/zip/" + revision, 200, archive, "application/zip");
    m_archives.start();
    ASSERT_TRUE(call("overview").ok);
    // Sharing is turned on before the install, whose event is the one awaited below.
    auto enabled = call("set_measurement_enabled", { { "enabled", true } });
    ASSERT_TRUE(enabled.ok) << enabled.value.dump();

    auto installed = call("install_item", { { "id", skill }, { "agentId", "claude" } });
    ASSERT_TRUE(installed.ok) << installed.value.dump();
    // The answer to the install does not wait for the event, which the loop sends in its own time,
    // hence the polling.
    EXPECT_TRUE(eventually([&] { return install_event_arrived(*reference); }));

    auto forget = call("measurement_forget");
    ASSERT_TRUE(forget.ok) << forget.value.dump();
    // The command only records the wish to delete; the flag stays true until the loop has the
    // confirmation of the site.
    EXPECT_EQ(forget.value["deletionPending"], true);
    // A failed status call counts as not finished yet and is tried again.
    EXPECT_TRUE(eventually([&] {
        auto status = call("get_measurement_status");
        return status.ok && status.value["deletionPending"] == false;
    }));
    EXPECT_FALSE(fs::exists(m_temp.path() / "state/reports/install.bin"));
    // One request, not several, and fatal because its first element is read next.
    ASSERT_EQ(m_measurement.received("api/olcum/sil").size(), 1u);
    EXPECT_TRUE(m_measurement.received("api/olcum/sil")[0].signature_ok);
}

} // namespace
} // namespace quv::testing::shipped_catalog_measurement
