// The whole process's quit, through the headless runner: a SIGTERM takes
// the way out the window's close takes. Each case stalls a transfer on a
// loopback peer that accepts and never answers, quits while it is under
// way, and then starts the runner again at once in the same home: that
// start must get the instance lock (and tidy what a killed write left).

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app_update/updater/manifest.h"
#include "e2e/child_process.h"
#include "fakes/http/scripted_server.h"
#include "reports/entry.h"
#include "reports/locked.h"
#include "reports/reports.h"
#include "support/result_assertions.h"
#include "tools/quv_cmd/runner_home.h"

namespace quv::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Far below every limit a stalled transfer would otherwise run into (a
// report or measurement send's 20 s, an update download's 900 s).
constexpr auto quit_limit = 10s;

class QuitTest : public RunnerHomeTest {
protected:
    void use_site(const std::string& url) { setenv("QUV_SITE_URL", url.c_str(), 1); }

    // Upload on, with one report due: a sync has something to send.
    void keep_a_due_report()
    {
        reports::ReportsLock reports(home, state);
        auto store = reports.lock();
        ASSERT_TRUE(store);
        QUV_ASSERT_OK((*store)->set_upload_enabled(true));
        auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::system_clock::now().time_since_epoch())
                       .count();
        reports::Entry entry;
        entry.report
            = reports::Report::from_json(nlohmann::ordered_json { { "id", "report-0001" }, { "at", now - 1000 } });
        entry.received_at = now - 500;
        QUV_ASSERT_OK((*store)->save_outbox({ entry }, now));
    }

    fs::path installed_runner() const { return install_runner_in(folder.path() / "installed"); }

    // Starts the runner with the command pairs, waits until `peer` holds
    // `connections` of its connections, quits it and expects it to end
    // within the limit.
    void quit_while_stalled(const fs::path& program, const std::vector<std::string>& commands,
        const fakes::ScriptedServer& peer, std::size_t connections = 1)
    {
        std::vector<std::string> command { program.string() };
        command.insert(command.end(), commands.begin(), commands.end());
        ChildProcess first(command, home / "first.log");
        ASSERT_TRUE(first.started());
        for (int i = 0; i < 1200 && peer.accepted() < connections; ++i)
            std::this_thread::sleep_for(50ms);
        ASSERT_GE(peer.accepted(), connections) << first.standard_error();

        ::kill(first.pid(), SIGTERM);
        EXPECT_TRUE(first.wait_for_exit(quit_limit).has_value())
            << "still running after the quit: " << first.standard_error();
    }

    // A start right after the quit gets the lock and removes what a killed
    // write left in the state folder.
    void start_again()
    {
        const fs::path leftover = state / ".tmpQu1tXy";
        std::ofstream(leftover) << "cut";
        ChildProcess second({ runner().string() }, home / "second.log");
        auto status = second.wait_for_exit(60s);
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(*status, 0) << second.standard_error();
        EXPECT_FALSE(fs::exists(leftover));
    }
};

TEST_F(QuitTest, AQuitDuringAStalledUpdateDownloadEndsTheProcess)
{
    auto silent = fakes::ScriptedServer::silent();
    // The manifest, whatever the site is asked; the archive's host never
    // answers its TLS handshake.
    std::string manifest = nlohmann::json {
        { "version", "99.0.0" },
        { "notes", "Later" },
        { "pub_date", "2026-03-02T00:00:00Z" },
        { "platforms",
            { { std::string(app_update::platform_key()),
                { { "url", silent.url("https", "/bundle.tar.gz") }, { "signature", "c2ln" } } } } },
    }.dump();
    auto site = fakes::ScriptedServer::replying(fmt::format(
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: {}\r\n\r\n{}", manifest.size(), manifest));
    use_site(site.url("http"));

    quit_while_stalled(installed_runner(), { "app_update_check", "{}", "app_update_download", "{}" }, silent);
    start_again();
}

TEST_F(QuitTest, AQuitDuringAStalledReportUploadEndsTheProcess)
{
    auto silent = fakes::ScriptedServer::silent();
    use_site(silent.url("http"));
    keep_a_due_report();

    quit_while_stalled(runner(), { "reports_sync", "{}" }, silent);
    start_again();
}

TEST_F(QuitTest, AQuitDuringAStalledMeasurementSendEndsTheProcess)
{
    auto silent = fakes::ScriptedServer::silent();
    use_site(silent.url("http"));

    // Measurement starts sending (its registration first) once it is on; the
    // update check that follows keeps the runner busy on the same peer.
    quit_while_stalled(installed_runner(),
        { "set_measurement_enabled", R"({"enabled": true})", "app_update_check", "{}" }, silent, 2);
    start_again();
}

} // namespace
} // namespace quv::testing
