#include "shell/host_answers/stand_in_application.h"

#include <cstdlib>
#include <filesystem>

#include "fakes/site/fake_site_clock.h"
#include "fakes/site/memory_key_store.h"
#include "util/http/endpoints.h"

namespace quv::testing {

namespace {

namespace fs = std::filesystem;

// Read once per test program: the compiled-in catalog is large and the same
// in every test.
const Result<fake_site::ServedCatalog>& served_catalog()
{
    // A failed load is kept as well, so later tests report the same error instead of loading
    // again.
    static const auto catalog = fake_site::shipped_served_catalog();
    return catalog;
}

// The home and every peer the application reaches, as the variables that
// set_up reads once tell it.
void point_at(fake_site::StandIn& stand_in, const fs::path& home)
{
    // The last argument overwrites a value already set; without it the tests would write into the
    // real home of whoever runs them.
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
    for (const auto& [name, value] : stand_in.endpoint_variables())
        setenv(name.c_str(), value.c_str(), 1);
}

// The application's commands never open anything or ask for a folder here.
class NoDesktop final : public platform::Opener, public platform::Restarter, public platform::FolderPicker {
public:
    // An error lets a command that tries to open something report it, rather than appear to have
    // succeeded.
    Status open_link(const std::string&) override { return fail("no desktop in this test"); }
    Status open_folder(const fs::path&) override { return fail("no desktop in this test"); }
    void restart() override { }
    std::optional<fs::path> pick_folder() override { return std::nullopt; }
};

// One object without state plays all three desktop roles, so tests can share it, and as a static
// it outlives the fixtures that bind it.
NoDesktop& no_desktop()
{
    static NoDesktop desktop;
    return desktop;
}

} // namespace

void StandInApplication::SetUp()
{
    const auto& catalog = served_catalog();
    ASSERT_TRUE(catalog) << catalog.error();
    fakes::site_clock::hold_at(site_now);
    auto peers = m_folder.path() / "peers";
    fs::create_directories(peers);
    m_stand_in
        = std::make_unique<fake_site::StandIn>(peers, *catalog, "stand-in-password", std::string(64, 'w'));
    m_stand_in->start();

    auto home = m_folder.path() / "home";
    fs::create_directories(home);
    // Must come before `set_up`, which reads these variables once.
    point_at(*m_stand_in, home);
    // The same places the XDG variables name, so code that goes by either finds one state folder.
    shell::ApplicationFolders folders { home, home / ".local/share/com.quvskills.desktop",
        home / ".cache/com.quvskills.desktop", home / "Downloads" };
    auto application = shell::set_up(folders, std::make_shared<fakes::MemoryKeyStore>());
    ASSERT_TRUE(application) << application.error();
    m_application.emplace(std::move(*application));
    auto runtime = shell::Runtime::create();
    ASSERT_TRUE(runtime) << runtime.error();
    m_runtime = std::move(*runtime);
    // Declared after the outbox and the runtime it is given, the dispatcher is destroyed before
    // them.
    m_dispatcher = std::make_unique<dispatch::Dispatcher>(m_outbox, *m_runtime);
    auto bound = shell::bind_application_commands(
        *m_dispatcher, *m_application, no_desktop(), no_desktop(), no_desktop());
    ASSERT_TRUE(bound) << bound.error();
}

void StandInApplication::TearDown()
{
    // The way out the window takes: the commands end, then the background
    // work, before the peers they talk to go.
    if (m_runtime)
        m_runtime->shut_down();
    // Checked because an assertion that fails in SetUp returns early, and googletest still runs
    // TearDown.
    if (m_application)
        m_application->background->shut_down();
    fakes::site_clock::hold_at(0);
}

dispatch::Answer StandInApplication::call(std::string_view name, nlohmann::json arguments)
{
    // The id is raised before use, so the first call is 1 and no two calls of a test share an
    // answer.
    m_dispatcher->invoke(++m_next, name, arguments);
    auto answer = m_outbox.wait_for(m_next);
    if (!answer) {
        ADD_FAILURE() << "no answer to " << name;
        return dispatch::Answer::failure_text("no answer");
    }
    return *answer;
}

dispatch::AnswerValue StandInApplication::value_of(std::string_view name, nlohmann::json arguments)
{
    auto answer = call(name, std::move(arguments));
    // Does not stop the test: the failed answer's value is still returned.
    EXPECT_TRUE(answer.ok) << name << ": " << answer.value.dump();
    return answer.value;
}

void StandInApplication::sign_in()
{
    auto answer = call("site_login",
        { { "email", fake_site::account_email }, { "password", "stand-in-password" }, { "locale", "en" } });
    ASSERT_TRUE(answer.ok) << answer.value.dump();
}

void StandInApplication::let_site_time_pass(std::chrono::minutes minutes)
{
    // Time adds up over a test: 10 and then 5 minutes leave the clock 900,000 ms past `site_now`.
    m_site_now += std::chrono::duration_cast<std::chrono::milliseconds>(minutes).count();
    fakes::site_clock::hold_at(m_site_now);
}

AnswerFile StandInApplication::answer_file(std::string area)
{
    auto built = util::http::Endpoints::compiled_in();
    AnswerFile file(std::move(area));
    file.replace_everywhere(m_stand_in->site().base_url(), built.site);
    file.replace_everywhere(m_stand_in->provider_url(), built.github_sign_in);
    file.replace_everywhere(m_stand_in->github_api_url(), built.github_api);
    file.replace_everywhere(m_stand_in->archive_url(), built.github_archive);
    file.replace_everywhere(m_stand_in->skills_registry_url(), built.skills_registry);
    file.replace_everywhere(m_stand_in->mcp_registry_url(), built.mcp_registry);
    return file;
}

} // namespace quv::testing
