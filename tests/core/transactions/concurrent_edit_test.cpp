#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include "core/files/replace_unchanged.h"
#include "core/install/install_request.h"
#include "core/query/shared_catalog.h"
#include "core/transactions/frame.h"
#include "core/transactions/transaction_fixture.h"

namespace quv::core::transactions {
namespace {

constexpr const char* refused_as_changed
    = "Ayar dosyası başka bir uygulama tarafından değiştirildi. Tekrar deneyin.";

Item server(const std::string& name)
{
    return testing::mcp_item("mcp:" + name, name);
}

Result<Installed> install_server(Manager& manager, const Item& item)
{
    return manager.install_checked(item, "claude", std::nullopt, {}, util::http::Endpoints::compiled_in());
}

bool has_entry(const std::string& text, const std::string& name)
{
    return text.find(install::mcp_entry_key("mcp:" + name)) != std::string::npos;
}

// Two processes of the application with their own state folders and one
// home install into the same agent file at the same moment: each edit is
// made on the other's result, or refused with nothing changed.
TEST(ConcurrentEdit, TwoProcessesNeverLoseAnEntry)
{
    auto catalog = SharedCatalog::create(testing::catalog_of({}));
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        testing::TransactionFixture fixture;
        const auto& workspace = fixture.workspace();
        const std::string names[] = { "first", "second" };
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        pid_t children[2];
        for (int i = 0; i < 2; ++i) {
            children[i] = ::fork();
            ASSERT_GE(children[i], 0);
            if (children[i] == 0) {
                ::close(go[1]);
                char byte;
                (void)!::read(go[0], &byte, 1);
                auto state = workspace.root() / ("state-" + names[i]);
                auto manager = Manager::load(workspace.machine(), state, catalog);
                auto installed
                    = manager ? install_server(*manager, server(names[i])) : Result<Installed>(fail(""));
                ::_exit(installed ? 0 : installed.error() == refused_as_changed ? 3 : 1);
            }
        }
        ::close(go[0]);
        ::close(go[1]); // both start now
        int outcome[2];
        for (int i = 0; i < 2; ++i) {
            int status = 0;
            ASSERT_EQ(::waitpid(children[i], &status, 0), children[i]);
            ASSERT_TRUE(WIFEXITED(status));
            outcome[i] = WEXITSTATUS(status);
        }
        auto text = testing::read_file(fixture.claude_config());
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(outcome[i] == 0 || outcome[i] == 3) << names[i] << " exited with " << outcome[i];
            auto reloaded = QUV_MUST(
                Manager::load(workspace.machine(), workspace.root() / ("state-" + names[i]), catalog));
            EXPECT_EQ(has_entry(text, names[i]), outcome[i] == 0) << text;
            EXPECT_EQ(reloaded.store().installed.size(), outcome[i] == 0 ? 1u : 0u);
            EXPECT_FALSE(std::filesystem::exists(pending_path(reloaded)));
        }
        EXPECT_NE(text.find("\"theme\": \"dark\""), std::string::npos);
    }
}

// An agent that keeps its state in its configuration file and writes it as
// Claude Code does: a new file renamed over the old one. Before each write
// it looks for its previous one, and counts it lost when it is gone; a look
// made while a change's swap may stand in place is left out, where the test
// marks those instants (`swap_under_way`, `swap_over`).
class SavingAgent {
public:
    // Whether the agent may write while a swap may stand in place.
    enum class Writes { go_on, wait };

    explicit SavingAgent(std::filesystem::path file)
        : m_file(std::move(file))
    {
    }

    void write_once()
    {
        std::lock_guard writing(m_writing);
        if (m_swaps.gone_outside_a_swap([&] { return !holds_latest(); }))
            ++m_lost;
        auto next = m_file;
        next += ".agent-next";
        testing::write_file(next, "{\n  \"theme\": \"dark\",\n  " + state(++m_written) + "\n}\n");
        std::filesystem::rename(next, m_file);
    }

    int written() const { return m_written; }
    int lost() const { return m_lost; }

    // From right before a change's swap until it is swapped back (the
    // change's next swap, or its end: `swap_over`), the file may hold the
    // change's new file, made from a reading before the agent's latest
    // write; a look then sees that write gone for an instant, which is no
    // loss. An agent that writes meanwhile may also hide a loss, its next
    // write taking the lost one's place: one that `wait`s writes only once
    // the swap is over, which then looks for its latest write itself.
    void swap_under_way(Writes writes)
    {
        if (writes == Writes::wait) {
            m_writing.lock();
            m_waiting = true;
        }
        m_swaps.begin();
    }
    void swap_over()
    {
        m_swaps.end();
        if (!m_waiting)
            return;
        if (!holds_latest())
            ++m_lost;
        m_waiting = false;
        m_writing.unlock();
    }

    // Whether the file holds the agent's latest write, looked at between two
    // of its writes (never while one is half done).
    bool holds_its_latest_write()
    {
        std::lock_guard writing(m_writing);
        return holds_latest();
    }

    static std::string state(int count) { return fmt::format("\"n\": \"{}\"", count); }

private:
    // The instants a swap may stand in place, marked by one thread (the
    // change's) and read by another (the agent's): a count that is odd while
    // one may, so that a look tells whether any part of it fell inside one.
    class SwapMarks {
    public:
        void begin()
        {
            if (m_count % 2 == 0)
                ++m_count;
        }
        void end()
        {
            if (m_count % 2 == 1)
                ++m_count;
        }
        // Whether the look `gone` found the write gone, in an instant no
        // swap could stand in place.
        bool gone_outside_a_swap(const std::function<bool()>& gone) const
        {
            unsigned before = m_count;
            return gone() && before % 2 == 0 && m_count == before;
        }

    private:
        std::atomic<unsigned> m_count { 0 };
    };

    // With `m_writing` held.
    bool holds_latest() const
    {
        return m_written == 0 || testing::read_file(m_file).find(state(m_written)) != std::string::npos;
    }

    std::filesystem::path m_file;
    std::mutex m_writing;
    std::atomic<int> m_written { 0 };
    std::atomic<int> m_lost { 0 };
    SwapMarks m_swaps;
    // Set while the agent waits for a swap to be over (the change's thread only).
    bool m_waiting { false };
};

// Runs the agent's writes on a thread of its own until stopped, paced as an
// agent that saves its state many times a second.
class RunningAgent {
public:
    explicit RunningAgent(SavingAgent& agent)
        : m_agent(agent)
        , m_thread([this] {
            while (!m_stop) {
                m_agent.write_once();
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
        })
    {
    }
    ~RunningAgent() { stop(); }

    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    // Returns once the agent has made one more write than when called.
    void wait_for_a_write() const
    {
        int seen = m_agent.written();
        while (m_agent.written() == seen && !m_stop)
            std::this_thread::yield();
    }

private:
    SavingAgent& m_agent;
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

class AgentWrites : public ::testing::Test {
protected:
    void TearDown() override { set_replace_seams({}); }

    // The names beside the agent's file that a replacement would leave.
    std::vector<std::string> temporaries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(fixture.workspace().home())) {
            if (entry.path().filename().string().starts_with(".tmp"))
                names.push_back(entry.path().filename().string());
        }
        return names;
    }

    testing::TransactionFixture fixture;
};

// The agent writes its file after the install read it, right before the
// new file would land: its write stays, and the install is made again on it.
TEST_F(AgentWrites, AWriteDuringAnInstallIsKeptAndTheInstallMadeOnIt)
{
    auto manager = fixture.workspace().load();
    SavingAgent agent(fixture.claude_config());
    int swaps = 0;
    set_replace_seams({ .at_step = [&](ReplaceStep step) {
        if (step == ReplaceStep::before_swap && ++swaps == 1)
            agent.write_once();
    } });

    QUV_ASSERT_OK(install_server(manager, server("demo")));

    auto text = testing::read_file(fixture.claude_config());
    EXPECT_EQ(swaps, 2);
    EXPECT_TRUE(has_entry(text, "demo")) << text;
    EXPECT_NE(text.find(SavingAgent::state(1)), std::string::npos) << text;
    EXPECT_EQ(manager.store().installed.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(pending_path(manager)));
    EXPECT_TRUE(temporaries().empty());
}

// An agent that writes through every try: the install gives up with the
// refusal and changes nothing of the agent's, the store included.
TEST_F(AgentWrites, AnAgentWritingThroughEveryTryGetsTheRefusal)
{
    auto manager = fixture.workspace().load();
    SavingAgent agent(fixture.claude_config());
    set_replace_seams({ .at_step = [&](ReplaceStep step) {
        if (step == ReplaceStep::before_swap)
            agent.write_once();
    } });

    QUV_ASSERT_ERROR(install_server(manager, server("demo")), refused_as_changed);

    EXPECT_EQ(agent.written(), 3);
    EXPECT_EQ(agent.lost(), 0);
    EXPECT_FALSE(has_entry(testing::read_file(fixture.claude_config()), "demo"));
    EXPECT_TRUE(manager.store().installed.empty());
    EXPECT_FALSE(std::filesystem::exists(pending_path(manager)));
    EXPECT_TRUE(temporaries().empty());
}

// The agent's file written back from its reading as it read it.
std::string as_read(const std::string& seen)
{
    return seen + "\n";
}

// The agent writes its file before each try up to `kept_at_try`, and reads
// it in the instant the new file of the try before stands in place (before
// it is swapped back out); right before try `kept_at_try` lands it writes
// the file from that reading (`seen`), as `written` makes it. `swaps` counts
// the tries.
ReplaceSeams keeping_the_new_file(SavingAgent& agent, const std::filesystem::path& config, int kept_at_try,
    int& swaps, std::string& seen, std::string (*written)(const std::string&) = as_read)
{
    return { .at_step = [&agent, config, kept_at_try, &swaps, &seen, written](ReplaceStep step) {
        if (step == ReplaceStep::before_swap_back && swaps == kept_at_try - 1)
            seen = testing::read_file(config);
        if (step != ReplaceStep::before_swap)
            return;
        if (++swaps < kept_at_try) {
            agent.write_once();
            return;
        }
        auto next = config;
        next += ".agent-next";
        testing::write_file(next, written(seen));
        std::filesystem::rename(next, config);
    } };
}

// The agent reads its file in the instant that the install's new file stands
// in place before it is taken back out, and later writes the file from that
// reading: the entry it kept is the install's own. The install records it
// rather than refusing it as a duplicate (when a later try meets it) or
// giving up (when only the last try's outcome holds it), and its removal
// takes it out again.
TEST_F(AgentWrites, AnEntryTheAgentKeptFromTheNewFileIsRecorded)
{
    auto manager = fixture.workspace().load();
    auto config = fixture.claude_config();
    SavingAgent agent(config);
    for (int kept_at_try : { 2, 3 }) {
        SCOPED_TRACE(::testing::Message() << "written from its reading at try " << kept_at_try);
        testing::write_file(config, testing::TransactionFixture::config_text);
        int swaps = 0;
        std::string seen;
        set_replace_seams(keeping_the_new_file(agent, config, kept_at_try, swaps, seen));

        QUV_ASSERT_OK(install_server(manager, server("demo")));
        set_replace_seams({});

        auto text = testing::read_file(config);
        EXPECT_EQ(swaps, kept_at_try);
        EXPECT_EQ(text, seen + "\n");
        EXPECT_TRUE(has_entry(text, "demo")) << text;
        ASSERT_EQ(manager.store().installed.size(), 1u);
        EXPECT_FALSE(std::filesystem::exists(pending_path(manager)));
        EXPECT_TRUE(temporaries().empty());

        QUV_ASSERT_OK(manager.remove(manager.store().installed.front().id));
        EXPECT_FALSE(has_entry(testing::read_file(config), "demo"));
    }
}

// A change that adds the install's entry again: switching it back on, or
// repairing it after the user took it out by hand (an update of the record,
// which takes the place of the old one).
struct AddingAgain {
    const char* name;
    // From an install of the item "demo": what the change starts from.
    std::function<void(testing::TransactionFixture&, Manager&, const Installed&)> prepare;
    std::function<Status(Manager&, const Installed&)> run;
};

const AddingAgain adding_again[] = {
    { "enable",
        [](auto&, Manager& manager, const Installed& record) {
            QUV_ASSERT_OK(manager.set_enabled(record.id, false));
        },
        [](Manager& manager, const Installed& record) -> Status {
            QUV_TRY(manager.set_enabled(record.id, true));
            return {};
        } },
    { "repair",
        [](testing::TransactionFixture& fixture, Manager&, const Installed&) {
            testing::write_file(fixture.claude_config(), testing::TransactionFixture::config_text);
        },
        [](Manager& manager, const Installed& record) -> Status {
            QUV_TRY(manager.repair_checked(
                record.id, server("demo"), std::nullopt, {}, util::http::Endpoints::compiled_in()));
            return {};
        } },
};

void PrintTo(const AddingAgain& change, std::ostream* out)
{
    *out << change.name;
}

class AgentWritesWhileAddingAgain : public AgentWrites, public ::testing::WithParamInterface<AddingAgain> { };

// The agent keeps the entry from the new file it read in the instant it
// stood in place, as during an install: the retry records it as switched on,
// or as the repair's new record in the place of the old one, without a
// write; the removal then takes it out.
TEST_P(AgentWritesWhileAddingAgain, AnEntryTheAgentKeptFromTheNewFileIsRecorded)
{
    auto manager = fixture.workspace().load();
    auto config = fixture.claude_config();
    QUV_ASSERT_OK_AND_ASSIGN(auto installed, install_server(manager, server("demo")));
    GetParam().prepare(fixture, manager, installed);
    SavingAgent agent(config);
    int swaps = 0;
    std::string seen;
    set_replace_seams(keeping_the_new_file(agent, config, 2, swaps, seen));

    QUV_ASSERT_OK(GetParam().run(manager, installed));
    set_replace_seams({});

    EXPECT_EQ(swaps, 2);
    EXPECT_EQ(testing::read_file(config), seen + "\n");
    ASSERT_EQ(manager.store().installed.size(), 1u);
    auto record = manager.store().installed.front();
    EXPECT_FALSE(record.disabled);
    EXPECT_EQ(record.id == installed.id, std::string_view(GetParam().name) == "enable");
    EXPECT_EQ(manager.store().history.front().action,
        std::string_view(GetParam().name) == "enable" ? Action::enable : Action::install);
    EXPECT_EQ(fixture.workspace().load().store().installed, manager.store().installed);
    EXPECT_FALSE(std::filesystem::exists(pending_path(manager)));
    EXPECT_TRUE(temporaries().empty());

    QUV_ASSERT_OK(manager.remove(record.id));
    EXPECT_FALSE(has_entry(testing::read_file(config), "demo"));
}

INSTANTIATE_TEST_SUITE_P(EveryChangeThatAddsAgain, AgentWritesWhileAddingAgain,
    ::testing::ValuesIn(adding_again), [](const auto& info) { return std::string(info.param.name); });

// The agent's file with this program's entry for the item under its own key,
// as another program changed it.
std::string changed_own_entry(const std::string& name, int count)
{
    return fmt::format("{{\n  \"theme\": \"dark\",\n  \"mcpServers\": {{\"{}\": {{\"url\": "
                       "\"https://other.test/{}\"}}}}\n}}\n",
        install::mcp_entry_key("mcp:" + name), count);
}

// Whether one of the backups of the agent's file holds `text`.
bool a_backup_holds(const testing::TransactionFixture& fixture, const std::string& text)
{
    for (const auto& entry : std::filesystem::directory_iterator(fixture.workspace().state() / "backups")) {
        if (testing::read_file(entry.path()) == text)
            return true;
    }
    return false;
}

// Another program puts its own version of the install's entry into the file
// while the install retries: the install stops, says which file and entry
// and what to do, and leaves the program's write as it is. The next install
// takes the entry over, the backup keeping the program's version, and its
// removal then leaves the file clean.
TEST_F(AgentWrites, AnEntryAnotherProgramChangesDuringTheInstallIsLeftAndTakenOverNextTime)
{
    auto manager = fixture.workspace().load();
    auto config = fixture.claude_config();
    int swaps = 0;
    set_replace_seams({ .at_step = [&](ReplaceStep step) {
        if (step == ReplaceStep::before_swap && ++swaps == 1)
            testing::write_file(config, changed_own_entry("demo", 1));
    } });

    auto installed = install_server(manager, server("demo"));

    ASSERT_FALSE(installed.has_value());
    EXPECT_EQ(installed.error(),
        fmt::format("{} dosyasındaki {} MCP kaydını kurulum sürerken başka bir uygulama değiştirdi; kayda "
                    "dokunulmadı. Yeniden kurarsan QUV skills dosyayı yedekleyip bu kaydı kendi ayarıyla "
                    "değiştirir.",
            config.string(), install::mcp_entry_key("mcp:demo")));
    EXPECT_EQ(testing::read_file(config), changed_own_entry("demo", 1));
    EXPECT_TRUE(manager.store().installed.empty());
    EXPECT_FALSE(std::filesystem::exists(pending_path(manager)));
    EXPECT_TRUE(temporaries().empty());

    set_replace_seams({});
    QUV_ASSERT_OK_AND_ASSIGN(auto record, install_server(manager, server("demo")));
    EXPECT_TRUE(fixture.entry_present(record));
    EXPECT_TRUE(a_backup_holds(fixture, changed_own_entry("demo", 1)));
    QUV_ASSERT_OK(manager.remove(record.id));
    EXPECT_FALSE(has_entry(testing::read_file(config), "demo"));
    EXPECT_NE(testing::read_file(config).find("\"theme\": \"dark\""), std::string::npos);
}

// The agent's file as the agent writes it from a reading that held the
// install's entry, with that entry changed.
std::string with_the_entry_changed(const std::string& seen)
{
    auto text = nlohmann::ordered_json::parse(seen);
    text["mcpServers"][install::mcp_entry_key("mcp:demo")] = { { "url", "https://other.test/mcp" } };
    return text.dump(2) + "\n";
}

// A switch-on meets what the install above met: the agent reads
// the new file in the instant it stands in place, and writes it back later
// with the install's entry changed. The switch-on stops, says which file and
// entry and what to do, and leaves the agent's write as it is, the install
// still off. Switching it on again takes the entry over, the backup keeping
// the agent's version, and the removal then takes the entry out.
TEST_F(AgentWrites, AnEntryChangedDuringASwitchOnIsTakenOverByTheNextOne)
{
    auto manager = fixture.workspace().load();
    auto config = fixture.claude_config();
    QUV_ASSERT_OK_AND_ASSIGN(auto installed, install_server(manager, server("demo")));
    QUV_ASSERT_OK(manager.set_enabled(installed.id, false));
    SavingAgent agent(config);
    int swaps = 0;
    std::string seen;
    set_replace_seams(keeping_the_new_file(agent, config, 2, swaps, seen, with_the_entry_changed));

    auto switched_on = manager.set_enabled(installed.id, true);
    set_replace_seams({});

    ASSERT_FALSE(switched_on.has_value());
    EXPECT_EQ(switched_on.error(),
        fmt::format("{} dosyasındaki {} MCP kaydını açılırken başka bir uygulama değiştirdi; kayda "
                    "dokunulmadı. Yeniden açarsan QUV skills dosyayı yedekleyip bu kaydı kendi ayarıyla "
                    "değiştirir.",
            config.string(), *installed.key));
    EXPECT_EQ(swaps, 2);
    auto changed = with_the_entry_changed(seen);
    EXPECT_EQ(testing::read_file(config), changed);
    ASSERT_EQ(manager.store().installed.size(), 1u);
    EXPECT_TRUE(manager.store().installed.front().disabled);
    EXPECT_FALSE(std::filesystem::exists(pending_path(manager)));
    EXPECT_TRUE(temporaries().empty());

    QUV_ASSERT_OK_AND_ASSIGN(auto record, manager.set_enabled(installed.id, true));
    EXPECT_FALSE(record.disabled);
    EXPECT_EQ(
        core::find_server(core::read_config(fixture.claude()), fixture.claude(), *record.key), record.config);
    EXPECT_TRUE(a_backup_holds(fixture, changed));
    // The map stood in the file the switch-on took over, as it does for an
    // install's take-over: the removal leaves it.
    QUV_ASSERT_OK(manager.remove(record.id));
    auto left = nlohmann::ordered_json::parse(changed);
    left["mcpServers"] = nlohmann::ordered_json::object();
    EXPECT_EQ(testing::read_file(config), left.dump(2) + "\n");
}

// An entry that no record holds was there when the install first read the
// file, and the agent writes the file meanwhile keeping it as it was: the
// retry takes it over as the first try would have.
TEST_F(AgentWrites, AnUnrecordedEntryTheAgentKeepsAsItWasIsTakenOverAtTheRetry)
{
    auto config = fixture.claude_config();
    testing::write_file(config, changed_own_entry("demo", 1));
    auto manager = fixture.workspace().load();
    int swaps = 0;
    set_replace_seams({ .at_step = [&](ReplaceStep step) {
        if (step == ReplaceStep::before_swap && ++swaps == 1)
            testing::write_file(config, changed_own_entry("demo", 1) + "\n");
    } });

    QUV_ASSERT_OK_AND_ASSIGN(auto record, install_server(manager, server("demo")));

    EXPECT_EQ(swaps, 2);
    EXPECT_TRUE(fixture.entry_present(record));
    EXPECT_EQ(manager.store().installed.size(), 1u);
    EXPECT_TRUE(temporaries().empty());
}

// An agent that writes between every two swaps: the install gives up, says
// which file kept changing and where the agent's latest write is kept, and
// records nothing.
TEST_F(AgentWrites, AnAgentThatNeverStopsWritingIsToldWhereItsLatestWriteIs)
{
    auto manager = fixture.workspace().load();
    auto config = fixture.claude_config();
    SavingAgent agent(config);
    set_replace_seams({ .at_step = [&](ReplaceStep) { agent.write_once(); } });

    auto installed = install_server(manager, server("demo"));

    ASSERT_FALSE(installed.has_value());
    auto kept = temporaries();
    ASSERT_EQ(kept.size(), 1u);
    auto parked = fixture.workspace().home() / kept[0];
    EXPECT_EQ(installed.error(),
        fmt::format("{} düzenlenirken sürekli değişti. Son hâli {} dosyasında duruyor.", config.string(),
            parked.string()));
    EXPECT_NE(testing::read_file(parked).find(SavingAgent::state(agent.written())), std::string::npos);
    EXPECT_FALSE(has_entry(testing::read_file(config), "demo"));
    EXPECT_TRUE(manager.store().installed.empty());
    EXPECT_FALSE(std::filesystem::exists(pending_path(manager)));
}

// The agent runs beside installs and removals whose last step waits, every
// other time, until the agent has written its file once more: none of the
// agent's writes is lost, and nothing answers ok over one. Each change ends
// with the agent's latest write in place. The agent looks for its previous
// write before each of its own, between changes as well as during them,
// except in the instant between a swap and the swap back, when a look sees
// the new file (the exchange's one narrow window, which a loaded machine can
// stretch to the agent's next write). A swap after which the agent has just
// written is one whose file must go back out: until it is over, the agent
// waits, so that no later write of its takes the place of one that swap
// lost, and then finds its latest write in place.
TEST_F(AgentWrites, AnAgentRunningBesideInstallsAndRemovalsLosesNothing)
{
    auto manager = fixture.workspace().load();
    SavingAgent agent(fixture.claude_config());
    RunningAgent running(agent);
    int swaps = 0;
    set_replace_seams({ .at_step = [&](ReplaceStep step) {
        if (step != ReplaceStep::before_swap)
            return;
        // The change's swap before this one, if any, is over: swapped back or kept.
        agent.swap_over();
        bool written = ++swaps % 2 == 1;
        if (written)
            running.wait_for_a_write();
        agent.swap_under_way(written ? SavingAgent::Writes::wait : SavingAgent::Writes::go_on);
    } });

    int done = 0;
    int stale = 0;
    for (int round = 0; round < 20; ++round) {
        auto installed = manager.store().installed;
        auto changed = installed.empty() ? install_server(manager, server("demo")).transform([](auto&&) {})
                                         : manager.remove(installed.front().id);
        agent.swap_over();
        if (changed)
            ++done;
        else
            EXPECT_EQ(changed.error(), refused_as_changed);
        if (!agent.holds_its_latest_write())
            ++stale;
    }
    running.stop();
    set_replace_seams({});

    EXPECT_EQ(agent.lost(), 0) << "of " << agent.written() << " writes, over 20 changes";
    EXPECT_EQ(stale, 0) << "of 20 changes, with " << agent.written() << " writes; " << done << " changes answered ok";
    auto text = testing::read_file(fixture.claude_config());
    EXPECT_NE(text.find(SavingAgent::state(agent.written())), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(pending_path(manager)));
    EXPECT_TRUE(temporaries().empty());
}

} // namespace
} // namespace quv::core::transactions
