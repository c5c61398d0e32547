// Adding one MCP entry to Claude Code's settings file as the agent grows it
// with its project history (1, 20 and 150 MB), against the floor of any
// change to that file: reading it, writing a copy and syncing the copy.
//
// Every measurement runs in a child process of its own (this program started
// again), so that the peak memory it reports (VmHWM) is that of the one
// operation; the install runs the whole road of the install command: reading,
// the map test, the created-files registry, the backup, the edit and its
// read-back, the pending change, the check before the replace, the write and
// the store. The files are made at run time in a temporary folder.
//
// Goal: the install within three times the floor, its peak under twice the
// file plus 50 MB (the counter `peak_budget_MB`). A run needs about 1 GB of
// free space in the temporary folder; `--benchmark_filter=20MB` runs one size.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>

#include <fmt/format.h>

#include "core/agents/agents.h"
#include "core/files/read_optional.h"
#include "core/files/write_all.h"
#include "core/manager/manager.h"
#include "core/query/shared_catalog.h"
#include "core/support/catalog_items.h"
#include "core/support/test_machine.h"
#include "fakes/agent_files/claude_history.h"
#include "util/http/endpoints.h"

namespace quv::bench {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::string_view child_flag = "--agent-file-child";
constexpr double mib = 1024.0 * 1024.0;

// What a child reports: the seconds of the measured step (wall and
// processor time; on a busy machine the processor time is the steadier
// figure) and the process's peak resident memory.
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
    fs::copy_file(fixture, agent.config);
    return machine;
}

double cpu_seconds()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

template<typename Step> Measured timed(Step step)
{
    auto start = Clock::now();
    double cpu = cpu_seconds();
    step();
    return { std::chrono::duration<double>(Clock::now() - start).count(), cpu_seconds() - cpu, 0 };
}

// Read the file, write a copy, sync the copy: what any change to it costs.
Measured floor_step(const fs::path& file)
{
    return timed([&] {
        auto bytes = core::read_optional(file);
        if (!bytes || !*bytes)
            die("the fixture cannot be read");
        auto copy = fs::path(file).concat(".copy");
        int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 || !core::write_all(fd, **bytes) || ::fsync(fd) != 0)
            die("the copy cannot be written");
        ::close(fd);
    });
}

Measured install_step(const core::Machine& machine, const fs::path& state)
{
    auto catalog = core::SharedCatalog::create(testing::catalog_of({}));
    auto manager = core::Manager::load(machine, state, catalog);
    if (!manager)
        die(manager.error());
    auto item = testing::mcp_item();
    return timed([&] {
        auto installed = manager->install_checked(
            item, "claude", std::nullopt, {}, util::http::Endpoints::compiled_in());
        if (!installed)
            die(installed.error());
    });
}

int run_child(std::string_view task, const fs::path& fixture, const fs::path& folder)
{
    auto machine = claude_home(folder / "home", fixture);
    auto measured
        = task == "floor" ? floor_step(claude(machine).config) : install_step(machine, folder / "state");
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

    // The settings file of about `megabytes`, made once.
    const fs::path& file(int megabytes)
    {
        auto [at, made] = m_files.try_emplace(megabytes, m_folder / fmt::format("claude-{}.json", megabytes));
        if (made)
            fakes::write_claude_history(at->second, std::size_t(megabytes) << 20);
        return at->second;
    }

private:
    fs::path m_folder;
    std::map<int, fs::path> m_files;
};

Fixtures& fixtures()
{
    static Fixtures made;
    return made;
}

Measured run_measured_child(std::string_view task, const fs::path& fixture)
{
    static const auto program = fs::read_symlink("/proc/self/exe");
    static int runs = 0;
    auto folder = fixtures().folder() / fmt::format("run-{}", ++runs);
    fs::create_directories(folder);
    auto command = fmt::format(
        "'{}' {} {} '{}' '{}'", program.string(), child_flag, task, fixture.string(), folder.string());
    std::FILE* child = popen(command.c_str(), "r");
    Measured measured;
    bool read = child
        && std::fscanf(child, "%lf %lf %lf", &measured.seconds, &measured.cpu_seconds, &measured.peak_mib)
            == 3;
    int status = child ? pclose(child) : -1;
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    if (!read || status != 0)
        throw std::runtime_error(fmt::format("the {} child failed", task));
    return measured;
}

void add_entry(benchmark::State& state, int megabytes)
{
    const auto& fixture = fixtures().file(megabytes);
    double file_mib = double(fs::file_size(fixture)) / mib;
    Measured floor;
    Measured install;
    try {
        for (auto _ : state) {
            auto copy = run_measured_child("floor", fixture);
            auto added = run_measured_child("install", fixture);
            state.SetIterationTime(added.seconds);
            floor.seconds += copy.seconds;
            floor.cpu_seconds += copy.cpu_seconds;
            floor.peak_mib = std::max(floor.peak_mib, copy.peak_mib);
            install.seconds += added.seconds;
            install.cpu_seconds += added.cpu_seconds;
            install.peak_mib = std::max(install.peak_mib, added.peak_mib);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    auto runs = double(state.iterations());
    state.counters["file_MB"] = file_mib;
    state.counters["floor_s"] = floor.seconds / runs;
    state.counters["install_s"] = install.seconds / runs;
    state.counters["install_over_floor"] = install.seconds / floor.seconds;
    state.counters["cpu_install_over_floor"] = install.cpu_seconds / floor.cpu_seconds;
    state.counters["floor_peak_MB"] = floor.peak_mib;
    state.counters["peak_MB"] = install.peak_mib;
    state.counters["peak_budget_MB"] = 2 * file_mib + 50;
}

} // namespace

} // namespace quv::bench

int main(int argc, char** argv)
{
    using namespace quv::bench;
    if (argc == 5 && argv[1] == child_flag)
        return run_child(argv[2], argv[3], argv[4]);
    for (int megabytes : { 1, 20, 150 })
        benchmark::RegisterBenchmark(fmt::format("add_mcp_entry/{}MB", megabytes).c_str(),
            [megabytes](benchmark::State& state) { add_entry(state, megabytes); })
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
