#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "app_update/cache.h"
#include "app_update/updater/manifest.h"
#include "e2e/stalled_install.h"
#include "support/test_signer.h"

namespace quv::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Settings in the real window, signed in, with Claude present: task reports,
// agent health, and the update client against a signed release on the site
// while an install waits on a GitHub archive that never arrives.
//
// Updates run only for a copy installed with the setup, so the session starts
// a link to the built binary in a folder of the home that carries the
// install marker. Automatic updates are off in the stored record: the copy
// must never replace itself at start-up.
class SettingsUpdate : public StalledInstallFixture {
protected:
    void before_driver_starts() override
    {
        fs::create_directories(home / "opt/QUV-skills");
        std::error_code linked;
        fs::create_hard_link(DesktopFixture::application(), installed_binary(), linked);
        if (linked)
            fs::copy_file(DesktopFixture::application(), installed_binary());
        std::ofstream(home / "opt/QUV-skills/.quv-app");
        auto state = home / ".local/share/com.quvskills.desktop";
        fs::create_directories(state);
        std::ofstream(state / "app-update.json") << R"({"auto": false})";
        ::setenv("QUV_UPDATE_PUBLIC_KEY", signer.public_key().c_str(), 1);

        serve_stalled_install();
    }

    void install_site_routes() override
    {
        StalledInstallFixture::install_site_routes();
        // No release until the test publishes one.
        site->server().routes().Get(
            "/app/latest.json", [this](const httplib::Request&, httplib::Response& response) {
                std::lock_guard guard(manifest_lock);
                if (manifest.empty())
                    response.status = 204;
                else
                    response.set_content(manifest, "application/json");
            });
        site->server().serve("/app/" + bundle(), 200, archive);
    }

    void TearDown() override
    {
        StalledInstallFixture::TearDown();
        ::unsetenv("QUV_UPDATE_PUBLIC_KEY");
    }

    fs::path application() const override { return installed_binary(); }
    fs::path installed_binary() const { return home / "opt/QUV-skills/quv-skills"; }

    static std::string bundle() { return app_update::bundle_file_name(*app_update::parse(release)); }

    void publish_release()
    {
        nlohmann::json value { { "version", release }, { "notes", "Faster installs." },
            { "pub_date", "2026-12-01T00:00:00Z" },
            { "platforms",
                { { std::string(app_update::platform_key()),
                    { { "url", site->base_url() + "/app/" + bundle() },
                        { "signature", signer.sign(archive, bundle()) } } } } } };
        std::lock_guard guard(manifest_lock);
        manifest = value.dump();
    }

    static std::string button(const std::string& scope, const std::string& text)
    {
        return "[...document.querySelectorAll('" + scope + " button')].find(b => b.textContent.trim() === '"
            + text + "')";
    }

    static std::string update_status_is(const std::string& text)
    {
        return "document.querySelector('#settings-appearance .settings-update-status')?.textContent === '"
            + text + "'";
    }

    std::string update_status()
    {
        return session
            ->execute("return document.querySelector('#settings-appearance .settings-update-status')"
                      "?.textContent ?? '';")
            .dump();
    }

    static inline const std::string release = "0.9.0";
    const std::string archive = std::string(200'000, 'q');
    TestSigner signer;
    std::mutex manifest_lock;
    std::string manifest;
};

TEST_F(SettingsUpdate, ReportsHealthAndAnUpdateThatWaitsForTheInstall)
{
    start_signed_in();
    ASSERT_TRUE(open_account_menu_item("Settings"));
    ASSERT_TRUE(wait_for("return !!document.querySelector('#settings-reports');", 300)) << main_text();

    // Task reports on: the report skill lands in Claude's skills folder and
    // the health check finds nothing wrong.
    const std::string collect = "document.querySelector('#settings-reports "
                                "[role=switch][aria-labelledby=\"settings-collect-label\"]')";
    // The switch toggles: it is clicked only while it is off and free.
    ASSERT_TRUE(act_until("const s = " + collect
            + "; if (s && !s.disabled && s.getAttribute('aria-busy') !== 'true'"
              " && s.getAttribute('aria-checked') !== 'true') { s.scrollIntoView(); s.click(); }",
        "return " + collect + "?.getAttribute('aria-checked') === 'true';", 600, 25))
        << session->execute("return document.getElementById('settings-reports')?.innerText;");
    for (int i = 0; i < 300 && !fs::exists(home / ".claude/skills/quv-report/SKILL.md"); ++i)
        std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(fs::exists(home / ".claude/skills/quv-report/SKILL.md"));
    EXPECT_TRUE(
        wait_for("return document.getElementById('settings-reports')?.innerText.includes('All good');", 600))
        << session->execute("return document.getElementById('settings-reports')?.innerText;");

    // Automatic updates are off. Once a check has found nothing, a release is
    // published and "Check now" finds it.
    EXPECT_TRUE(
        wait_for("return document.querySelector('#settings-appearance [role=switch]"
                 "[aria-labelledby=\"settings-update-auto\"]')?.getAttribute('aria-checked') === 'false';",
            300));
    ASSERT_TRUE(act_until(button("#settings-appearance", "Check now") + "?.click();",
        "return " + update_status_is("QUV is up to date.") + ";", 600, 25))
        << update_status();
    publish_release();
    ASSERT_TRUE(act_until(button("#settings-appearance", "Check now") + "?.click();",
        "return " + update_status_is("Version 0.9.0 is available.") + ";", 600, 25))
        << update_status();

    // An install starts and stays running on its archive.
    ASSERT_TRUE(start_stalled_install()) << main_text();

    // The download goes ahead, but the update stays ready while the install
    // runs, and the back end refuses to install it meanwhile.
    ASSERT_TRUE(open_account_menu_item("Settings"));
    ASSERT_TRUE(act_until(button("#settings-appearance", "Update now") + "?.click();",
        "return " + update_status_is("Version 0.9.0 is ready. Restart to update.") + ";", 600, 25))
        << update_status();
    EXPECT_EQ(
        session->execute("return " + button("#settings-appearance", "Restart to update") + "?.disabled;"),
        true);
    EXPECT_TRUE(wait_for("return document.querySelector('#settings-appearance')?.innerText"
                         ".includes('Restart once the current install finishes.');"))
        << session->execute("return document.querySelector('#settings-appearance')?.innerText;");
    auto refused = reply_of("app_update_install", "{}");
    EXPECT_EQ(refused["ok"], false) << refused;
    EXPECT_NE(refused.dump().find("An install is running. Update once it finishes."), std::string::npos)
        << refused;
    EXPECT_TRUE(fs::exists(installed_binary()));

    // The screenshot shows the update row, whatever scroll behaviour the page asks for.
    EXPECT_TRUE(wait_for("const row = document.querySelector('#settings-appearance .settings-update-status');"
                         " row.scrollIntoView({block: 'center', behavior: 'instant'});"
                         " const box = row.getBoundingClientRect();"
                         " return box.top > 100 && box.bottom < window.innerHeight;"));
    save_screenshot("settings-update-waits-for-install");
    // Still disabled after the screenshot: nothing re-enabled it meanwhile.
    EXPECT_EQ(
        session->execute("return " + button("#settings-appearance", "Restart to update") + "?.disabled;"),
        true);
}

} // namespace
} // namespace quv::testing
