// The first workspace load after sign-in: the burst of commands the page
// starts at once when the workspace first shows (the overview, the first
// catalog page, the evergreen stories' item look-ups, the account's lists,
// notifications, …), run by the real runtime and dispatcher against the
// loopback site in a fresh home. Reports, per burst, the time until the
// first catalog page answers (when the first cards can be drawn) and until
// every command has answered. Target: the first page within 400 ms.

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/environment/environment.h"
#include "core/files/remove_on_exit.h"
#include "fakes/site/fake_site.h"
#include "fakes/site/fake_site_auth.h"
#include "fakes/site/fake_site_market.h"
#include "fakes/site/fake_site_official.h"
#include "fakes/site/fake_site_people.h"
#include "fakes/site/fake_site_publishing.h"
#include "fakes/site/fake_site_topics.h"
#include "fakes/site/memory_key_store.h"
#include "shell/app/setup.h"
#include "shell/runtime/runtime.h"

namespace quv::shell {
namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

// A fresh folder under the temporary folder, removed with everything in it.
core::RemoveOnExit scratch_folder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quv-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return core::RemoveOnExit(std::filesystem::path());
    return core::RemoveOnExit(pattern);
}

constexpr const char* email = "ada@example.com";
constexpr const char* password = "bench-password";

// The site with the routes the first load asks (the account's own topics,
// comments and update posts included), and a catalog listing of one full page
// like the site's.
class Site {
public:
    Site()
    {
        m_auth.add_account(email, password, { { "id", "u1" }, { "name", "Ada" }, { "email", email } });
        m_site.serve_catalog([](const httplib::Request&) {
            json items = json::array();
            for (int row = 0; row < 24; ++row)
                items.push_back({ { "slug", "site-kit-" + std::to_string(row) }, { "type", "skill" },
                    { "title", "Site kit " + std::to_string(row) },
                    { "repo", "owner/site-kit-" + std::to_string(row) } });
            return json { { "page", 1 }, { "more", true }, { "total", 2400 }, { "items", std::move(items) } };
        });
        m_site.serve_counts({ { "total", 2400 } });
        m_site.start();
    }
    std::string base_url() const { return m_site.base_url(); }
    std::string ca_file() const { return m_site.ca_file().string(); }

private:
    core::RemoveOnExit m_folder = scratch_folder();
    fakes::FakeSite m_site { m_folder.path() };
    fakes::FakeSiteAuth m_auth { m_site };
    fakes::FakeSitePeople m_people { m_site };
    fakes::FakeSiteMarket m_market { m_site };
    fakes::FakeSitePublishing m_publishing { m_site };
    fakes::FakeSiteTopics m_topics { m_site };
    fakes::FakeSiteOfficial m_official { m_site, nlohmann::json::array() };
};

// Notes when each call's answer arrives.
class TimingOutbox final : public dispatch::Outbox {
public:
    void answer(dispatch::CallId call, dispatch::Answer answer) override
    {
        std::lock_guard lock(m_mutex);
        m_answers[call] = { Clock::now(), answer.ok };
        m_changed.notify_all();
    }
    void event(std::string, dispatch::AnswerValue) override { }

    // When `call` answered and whether it succeeded; waits for it.
    std::pair<Clock::time_point, bool> wait_for(dispatch::CallId call)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_answers.contains(call); });
        return m_answers[call];
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<dispatch::CallId, std::pair<Clock::time_point, bool>> m_answers;
};

class NoOpener final : public platform::Opener {
public:
    Status open_link(const std::string&) override { return fail("nothing opens in a benchmark"); }
    Status open_folder(const std::filesystem::path&) override { return fail("nothing opens in a benchmark"); }
};
class NoPicker final : public platform::FolderPicker {
public:
    std::optional<std::filesystem::path> pick_folder() override { return std::nullopt; }
};
class NoRestart final : public platform::Restarter {
public:
    void restart() override { }
};

json catalog_query(std::string sort, int page_size)
{
    return { { "query",
        { { "search", "" }, { "kind", "all" }, { "category", "" }, { "author", "" }, { "tag", "" },
            { "onlyReady", false }, { "favoritesOnly", false }, { "sort", std::move(sort) }, { "page", 0 },
            { "pageSize", page_size } } } };
}

// The items the evergreen stories name, as the page asks for them.
const std::vector<std::string> evergreen_ids = { "mcp:io.github.microsoft/playwright-mcp",
    "mcp:io.github.upstash/context7", "mcp:com.stripe/mcp", "mcp:io.github.getsentry/sentry-mcp",
    "mcp:com.notion/mcp",
    "skill:anthropics/knowledge-work-plugins:engineering/skills/documentation/SKILL.md",
    "skill:anthropics/knowledge-work-plugins:customer-support/skills/kb-article/SKILL.md",
    "skill:anthropics/knowledge-work-plugins:marketing/skills/draft-content/SKILL.md",
    "skill:anthropics/knowledge-work-plugins:enterprise-search/skills/digest/SKILL.md",
    "skill:anthropics/knowledge-work-plugins:sales/skills/call-summary/SKILL.md",
    "skill:getsentry/skills:skills/security-review/SKILL.md", "skill:getsentry/skills:skills/find-bugs/SKILL.md",
    "skill:getsentry/skills:skills/gha-security-review/SKILL.md",
    "skill:wshobson/agents:plugins/security-scanning/skills/sast-configuration/SKILL.md",
    "skill:wshobson/agents:plugins/security-scanning/skills/stride-analysis-patterns/SKILL.md",
    "skill:anthropics/skills:skills/docx/SKILL.md", "skill:anthropics/skills:skills/pdf/SKILL.md",
    "skill:anthropics/skills:skills/pptx/SKILL.md", "skill:anthropics/skills:skills/xlsx/SKILL.md",
    "skill:anthropics/skills:skills/skill-creator/SKILL.md",
    "skill:wshobson/agents:plugins/reverse-engineering/skills/binary-analysis-patterns/SKILL.md",
    "skill:wshobson/agents:plugins/reverse-engineering/skills/protocol-reverse-engineering/SKILL.md",
    "skill:wshobson/agents:plugins/reverse-engineering/skills/memory-forensics/SKILL.md",
    "skill:anthropics/skills:skills/algorithmic-art/SKILL.md", "skill:anthropics/skills:skills/canvas-design/SKILL.md",
    "skill:anthropics/skills:skills/theme-factory/SKILL.md", "skill:anthropics/skills:skills/brand-guidelines/SKILL.md",
    "skill:anthropics/skills:skills/slack-gif-creator/SKILL.md" };

// Every command of the first workspace load, started together, the first
// catalog page second. The page now sends the other views' commands only once
// the first page is in, so this is the heaviest case the back end can meet.
std::vector<std::pair<std::string, json>> first_load()
{
    std::vector<std::pair<std::string, json>> burst = { { "overview", json::object() },
        { "query_catalog", catalog_query("recommended", 40) }, { "site_session", json::object() },
        { "site_me", json::object() }, { "site_notifications", json::object() }, { "site_shelf", json::object() },
        { "site_my_topics", json::object() }, { "site_my_comments", json::object() },
        { "site_my_products", json::object() }, { "site_my_updates", json::object() },
        { "site_credits", json::object() }, { "get_measurement_status", json::object() },
        { "reports_summary", json::object() }, { "app_update_info", json::object() },
        { "query_catalog", catalog_query("stars", 24) } };
    for (const auto& id : evergreen_ids)
        burst.emplace_back("get_item", json { { "id", id } });
    return burst;
}

void set_environment(const std::filesystem::path& home, const Site& site)
{
    ::setenv("HOME", home.c_str(), 1);
    for (const char* name : { "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DOWNLOAD_DIR" })
        ::unsetenv(name);
    for (const char* name : { "QUV_SITE_URL", "QUV_GITHUB_API_URL", "QUV_GITHUB_WEB_URL", "QUV_GITHUB_ARCHIVE_URL",
             "QUV_SKILLS_REGISTRY_URL", "QUV_MCP_REGISTRY_URL" })
        ::setenv(name, site.base_url().c_str(), 1);
    ::setenv("QUV_CA_FILE", site.ca_file().c_str(), 1);
}

void first_workspace_load(benchmark::State& state)
{
    static Site site;
    double first_page_ms = 0;
    double all_ms = 0;
    int failed = 0;
    for (auto _ : state) {
        core::RemoveOnExit home = scratch_folder();
        set_environment(home.path(), site);
        core::ProcessEnvironment environment;
        auto application = set_up(*resolve_folders(environment), std::make_shared<fakes::MemoryKeyStore>());
        if (!application)
            return state.SkipWithError(application.error().c_str());
        auto runtime = Runtime::create();
        TimingOutbox outbox;
        NoOpener opener;
        NoRestart restarter;
        NoPicker picker;
        dispatch::Dispatcher dispatcher(outbox, **runtime);
        if (!bind_application_commands(dispatcher, *application, opener, restarter, picker))
            return state.SkipWithError("the commands did not bind");
        dispatch::CallId call = 0;
        dispatcher.invoke(++call, "site_login", { { "email", email }, { "password", password } });
        if (!outbox.wait_for(call).second)
            return state.SkipWithError("the sign-in failed");

        auto start = Clock::now();
        dispatch::CallId first = call + 1;
        for (const auto& [name, arguments] : first_load())
            dispatcher.invoke(++call, name, arguments);
        auto last = start;
        for (dispatch::CallId each = first; each <= call; ++each) {
            auto [at, ok] = outbox.wait_for(each);
            last = std::max(last, at);
            // QUV_BENCH_LIST=1 lists when each command answered.
            if (std::getenv("QUV_BENCH_LIST"))
                std::fprintf(stderr, "%s %.1f %d\n", first_load()[each - first].first.c_str(),
                    std::chrono::duration<double, std::milli>(at - start).count(), ok);
            failed += ok ? 0 : 1;
        }
        auto page = outbox.wait_for(first + 1).first;
        state.SetIterationTime(std::chrono::duration<double>(page - start).count());
        first_page_ms += std::chrono::duration<double, std::milli>(page - start).count();
        all_ms += std::chrono::duration<double, std::milli>(last - start).count();
        (*runtime)->shut_down();
    }
    auto runs = static_cast<double>(state.iterations());
    state.counters["first_page_ms"] = first_page_ms / runs;
    state.counters["all_answered_ms"] = all_ms / runs;
    state.counters["commands"] = static_cast<double>(first_load().size());
    state.counters["failed_per_run"] = failed / runs;
}

BENCHMARK(first_workspace_load)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quv::shell

BENCHMARK_MAIN();
