// Adding one MCP entry to Claude Code's settings file as the agent grows it
// with its project history (1, 20, 50 and 150 MB), switching it off, and
// removing it, each against the floor of any change to that file: a plain
// read of it into memory that is not filled first, a write of a copy and a
// sync of the copy, nothing else.
//
// Each round runs, one right after the other so that a machine busy with
// other work slows them alike: the floor; the install, and then the removal
// of the entry it added; another install, the entry switched off, and then
// the removal of that switched-off install; each step in a process of its
// own (this program started again, timed from the step's call on, so that
// its peak memory (VmHWM) is that of the one operation). The same steps run
// on a settings file of one project, which tells what each costs whatever
// the file's size (the pending record, the store, the backup and the syncs
// of each). In the test build the round also runs the whole install command
// as the user meets it: the headless runner answering `overview` and
// `install_item`, started fresh, against the same runner on the file of one
// project. The install runs the whole road of the install command: reading,
// the map test, the created-files registry, the backup, the edit and its
// check, the pending change, the check before the replace, the write and the
// store; the removal and the switch run theirs from the manager's call.
//
// Each ratio is the median over the rounds of the round's own ratio, so a
// round slowed by the machine moves neither side alone. `less_fixed` ratios
// take the cost on the file of one project away from the step or the
// command first. Goal: the install, the command and the removal within three
// times the floor (at 1 MB, once the fixed cost is left out), the peak under
// twice the file plus 50 MB (`peak_budget_MB`), a removal's peak within the
// install's. The files are made at run time in a temporary folder; a run
// needs about 1.5 GB free there. `--benchmark_filter=20MB` runs one size.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/agents/agents.h"
#include "core/manager/manager.h"
#include "core/query/shared_catalog.h"
#include "core/support/catalog_items.h"
#include "core/support/test_machine.h"
#include "fakes/agent_files/claude_history.h"
#include "shell/medians.h"
#include "shell/program_run.h"
#include "util/http/endpoints.h"

namespace quv::bench {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::string_view child_flag = "--agent-file-child";
constexpr double mib = 1024.0 * 1024.0;

// What one run reports: the seconds of the measured step (wall and processor
// time; on a busy machine the processor time is the steadier figure) and the
// process's peak resident memory.
struct Measured {
    double seconds { 0 };
    double cpu_seconds { 0 };
    double peak_mib { 0 };
};

double peak_resident_mib()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    double kib = 0;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            kib = std::strtod(line + 6, nullptr);
    }
    std::fclose(status);
    return kib / 1024.0;
}

[[noreturn]] void die(const std::string& message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
    std::exit(1);
}

double cpu_seconds()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return (milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime)) / 1000;
}

template<typename Step> Measured timed(Step step)
{
    auto start = Clock::now();
    double cpu = cpu_seconds();
    step();
    return { std::chrono::duration<double>(Clock::now() - start).count(), cpu_seconds() - cpu, 0 };
}

// The copy starts with its bytes on the device, so that no write-back of
// the copying competes with the measured step.
void copy_synced(const fs::path& from, const fs::path& to)
{
    fs::copy_file(from, to);
    int fd = ::open(to.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0)
        die("the fixture cannot be copied");
    ::close(fd);
}

core::Agent claude(const core::Machine& machine)
{
    auto table = core::agents(machine);
    return *core::find_agent(table, "claude");
}

// A home where Claude Code is present and holds `fixture` as its settings.
core::Machine claude_home(const fs::path& home, const fs::path& fixture)
{
    auto machine = testing::test_machine(home);
    auto agent = claude(machine);
    fs::create_directories(agent.root);
    copy_synced(fixture, agent.config);
    return machine;
}

// Reads the whole file into memory that nothing fills first, writes a copy
// beside it and syncs the copy: what any change to the file costs at least.
Measured floor_step(const fs::path& file)
{
    auto copy = fs::path(file).concat(".copy");
    return timed([&] {
        int in = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat status { };
        if (in < 0 || ::fstat(in, &status) != 0)
            die("the fixture cannot be read");
        auto size = static_cast<std::size_t>(status.st_size);
        auto bytes = std::make_unique_for_overwrite<char[]>(size);
        for (std::size_t done = 0; done < size;) {
            auto count = ::read(in, bytes.get() + done, size - done);
            if (count <= 0)
                die("the fixture cannot be read");
            done += static_cast<std::size_t>(count);
        }
        ::close(in);
        int out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (out < 0)
            die("the copy cannot be written");
        for (std::size_t done = 0; done < size;) {
            auto count = ::write(out, bytes.get() + done, size - done);
            if (count <= 0)
                die("the copy cannot be written");
            done += static_cast<std::size_t>(count);
        }
        if (::fsync(out) != 0)
            die("the copy cannot be synced");
        ::close(out);
    });
}

core::Manager load_manager(const core::Machine& machine, const fs::path& state)
{
    auto manager = core::Manager::load(machine, state, core::SharedCatalog::create(testing::catalog_of({})));
    if (!manager)
        die(manager.error());
    return std::move(*manager);
}

Measured install_step(const core::Machine& machine, const fs::path& state)
{
    auto manager = load_manager(machine, state);
    auto item = testing::mcp_item();
    return timed([&] {
        auto installed
            = manager.install_checked(item, "claude", std::nullopt, {}, util::http::Endpoints::compiled_in());
        if (!installed)
            die(installed.error());
    });
}

// Removes the one install of an earlier step, or switches it off.
Measured change_step(std::string_view task, const core::Machine& machine, const fs::path& state)
{
    auto manager = load_manager(machine, state);
    if (manager.store().installed.size() != 1)
        die("the step finds no install to change");
    auto id = manager.store().installed.front().id;
    return timed([&] {
        auto changed
            = task == "remove" ? manager.remove(id) : manager.set_enabled(id, false).transform([](auto&&) {});
        if (!changed)
            die(changed.error());
    });
}

// `folder` holds the home and the state folder; the install's and the
// floor's steps start them from `fixture`, the others find them as the step
// before left them.
int run_child(std::string_view task, const fs::path& fixture, const fs::path& folder)
{
    auto home = folder / "home";
    auto state = folder / "state";
    Measured measured;
    if (task == "floor")
        measured = floor_step(claude(claude_home(home, fixture)).config);
    else if (task == "install")
        measured = install_step(claude_home(home, fixture), state);
    else
        measured = change_step(task, testing::test_machine(home), state);
    std::printf("%.9f %.9f %.3f\n", measured.seconds, measured.cpu_seconds, peak_resident_mib());
    return 0;
}

class Fixtures {
public:
    Fixtures()
    {
        std::string pattern = (fs::temp_directory_path() / "quv-agent-file-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            die("mkdtemp failed");
        m_folder = pattern;
    }
    ~Fixtures()
    {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    Fixtures(const Fixtures&) = delete;
    Fixtures& operator=(const Fixtures&) = delete;

    const fs::path& folder() const { return m_folder; }

    // The settings file of about `megabytes`, made once; 0 gives the file
    // of one project.
    const fs::path& file(int megabytes)
    {
        auto [at, made] = m_files.try_emplace(megabytes, m_folder / fmt::format("claude-{}.json", megabytes));
        if (made)
            fakes::write_claude_history(at->second, std::size_t(megabytes) << 20);
        return at->second;
    }

    // A folder of its own for one run, removed when the run is over.
    fs::path run_folder()
    {
        auto folder = m_folder / fmt::format("run-{}", ++m_runs);
        fs::create_directories(folder);
        return folder;
    }

private:
    fs::path m_folder;
    std::map<int, fs::path> m_files;
    int m_runs { 0 };
};

Fixtures& fixtures()
{
    static Fixtures made;
    return made;
}

struct RemovedFolder {
    fs::path path;
    ~RemovedFolder()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

// Runs one step in a process of its own, in `folder`.
Measured run_measured_child(std::string_view task, const fs::path& fixture, const fs::path& folder)
{
    static const auto program = fs::read_symlink("/proc/self/exe");
    auto command = fmt::format(
        "'{}' {} {} '{}' '{}'", program.string(), child_flag, task, fixture.string(), folder.string());
    std::FILE* child = popen(command.c_str(), "r");
    Measured measured;
    bool read = child
        && std::fscanf(child, "%lf %lf %lf", &measured.seconds, &measured.cpu_seconds, &measured.peak_mib)
            == 3;
    int status = child ? pclose(child) : -1;
    if (!read || status != 0)
        throw std::runtime_error(fmt::format("the {} child failed", task));
    return measured;
}

// The steps of one round on one file, each in a process of its own: an
// install and the removal of its entry; an install, switched off and then
// removed.
struct Steps {
    Measured install;
    Measured remove;
    Measured disable;
    Measured remove_disabled;
};

Steps run_steps(const fs::path& fixture)
{
    Steps steps;
    {
        RemovedFolder folder { fixtures().run_folder() };
        steps.install = run_measured_child("install", fixture, folder.path);
        steps.remove = run_measured_child("remove", fixture, folder.path);
    }
    RemovedFolder folder { fixtures().run_folder() };
    run_measured_child("install", fixture, folder.path);
    steps.disable = run_measured_child("disable", fixture, folder.path);
    steps.remove_disabled = run_measured_child("remove", fixture, folder.path);
    return steps;
}

#ifdef QUV_CMD_PATH

// The runner's environment: a home of its own, and a site address on a
// closed loopback port, so that nothing leaves the machine.
std::vector<std::string> runner_environment(const fs::path& home)
{
    return {
        "HOME=" + home.string(),
        "XDG_DATA_HOME=" + (home / ".local" / "share").string(),
        "XDG_CACHE_HOME=" + (home / ".cache").string(),
        "QUV_SITE_URL=https://127.0.0.1:9",
        "PATH=/usr/bin:/bin",
    };
}

// Runs the headless runner with these arguments in `home`, its standard
// output to `output`; the whole process is measured.
Measured run_runner(const fs::path& home, std::vector<std::string> arguments, const fs::path& output)
{
    arguments.insert(arguments.begin(), QUV_CMD_PATH);
    auto run = run_program(std::move(arguments), runner_environment(home), output, 0);
    return { run.wall_ms / 1000, run.cpu_ms / 1000, run.peak_mib };
}

// The id of an MCP server of the compiled-in catalog, which installs into
// Claude Code without the network.
const std::string& catalog_server_id()
{
    static const std::string id = [] {
        RemovedFolder folder { fixtures().run_folder() };
        auto output = folder.path / "answers";
        run_runner(folder.path,
            { "query_catalog", R"({"query": {"kind": "mcp", "onlyReady": true, "pageSize": 1}})" }, output);
        std::ifstream answers(output);
        auto answer = nlohmann::json::parse(answers, nullptr, false);
        if (answer.is_discarded() || !answer.contains("ok") || answer["ok"]["items"].empty())
            throw std::runtime_error("the catalog lists no MCP server");
        return answer["ok"]["items"][0]["id"].get<std::string>();
    }();
    return id;
}

// `overview` and then `install_item` of that server into Claude Code, in a
// fresh process, with `fixture` as the settings file.
Measured run_command(const fs::path& fixture)
{
    const auto& id = catalog_server_id();
    RemovedFolder folder { fixtures().run_folder() };
    auto home = folder.path / "home";
    fs::create_directories(home / ".claude");
    copy_synced(fixture, home / ".claude.json");
    return run_runner(home,
        { "overview", "{}", "install_item", nlohmann::json { { "id", id }, { "agentId", "claude" } }.dump() },
        folder.path / "answers");
}

#endif

// The figures of the rounds, each counter the median of its rounds (peaks
// the highest).
class Figures {
public:
    void add(const std::string& counter, double value) { m_medians.add(counter, value); }
    void peak(const std::string& counter, double value)
    {
        m_peaks[counter] = std::max(m_peaks[counter], value);
    }
    void report(benchmark::State& state) const
    {
        m_medians.report(state);
        for (const auto& [counter, value] : m_peaks)
            state.counters[counter] = value;
    }

private:
    Medians m_medians;
    std::map<std::string, double> m_peaks;
};

// One road (the install alone, or the whole command) against the floor of
// the same round.
void add_road(Figures& figures, const std::string& road, const Measured& floor, const Measured& sized,
    const Measured& fixed)
{
    figures.add(road + "_ms", sized.seconds * 1000);
    figures.add("cpu_" + road + "_ms", sized.cpu_seconds * 1000);
    figures.add(road + "_fixed_ms", fixed.seconds * 1000);
    figures.add(road + "_over_floor", sized.seconds / floor.seconds);
    figures.add("cpu_" + road + "_over_floor", sized.cpu_seconds / floor.cpu_seconds);
    figures.add(road + "_less_fixed_over_floor", (sized.seconds - fixed.seconds) / floor.seconds);
    figures.peak(road + "_peak_MB", sized.peak_mib);
}

void change_entry(benchmark::State& state, int megabytes)
{
    const auto& fixture = fixtures().file(megabytes);
    const auto& one_project = fixtures().file(0);
    double file_mib = double(fs::file_size(fixture)) / mib;
    Figures figures;
    try {
        for (auto _ : state) {
            Measured floor;
            {
                RemovedFolder folder { fixtures().run_folder() };
                floor = run_measured_child("floor", fixture, folder.path);
            }
            auto sized = run_steps(fixture);
            auto fixed = run_steps(one_project);
            state.SetIterationTime(sized.install.seconds);
            figures.add("floor_ms", floor.seconds * 1000);
            figures.add("cpu_floor_ms", floor.cpu_seconds * 1000);
            figures.peak("floor_peak_MB", floor.peak_mib);
            add_road(figures, "install", floor, sized.install, fixed.install);
            add_road(figures, "remove", floor, sized.remove, fixed.remove);
            add_road(figures, "disable", floor, sized.disable, fixed.disable);
            add_road(figures, "remove_disabled", floor, sized.remove_disabled, fixed.remove_disabled);
#ifdef QUV_CMD_PATH
            auto command = run_command(fixture);
            auto fixed_command = run_command(one_project);
            add_road(figures, "command", floor, command, fixed_command);
#endif
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    figures.report(state);
    state.counters["file_MB"] = file_mib;
    state.counters["peak_budget_MB"] = 2 * file_mib + 50;
}

} // namespace

} // namespace quv::bench

int main(int argc, char** argv)
{
    using namespace quv::bench;
    if (argc == 5 && argv[1] == child_flag)
        return run_child(argv[2], argv[3], argv[4]);
    // A small file's rounds are short and their figures noisy: it runs more.
    for (auto [megabytes, rounds] : { std::pair { 1, 15 }, { 20, 7 }, { 50, 7 }, { 150, 5 } })
        benchmark::RegisterBenchmark(fmt::format("mcp_entry/{}MB", megabytes).c_str(),
            [megabytes](benchmark::State& state) { change_entry(state, megabytes); })
            ->UseManualTime()
            ->Iterations(rounds)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
