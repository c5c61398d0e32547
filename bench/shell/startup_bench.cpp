// Start-up as the user meets it: a fresh process of the headless command
// runner answering `overview` and a one-word catalog query, against the same
// binary started only to print its usage and exit (what loading the program
// costs at all). Beside processor and wall time, both report their peak
// memory and page faults. The two run in pairs, one right after the other,
// so that a machine busy with other work slows both alike; the figures are
// the medians of the pairs. The home is a temporary folder, and the site
// address points at a closed loopback port, so nothing leaves the machine.
//
// The processor time counts the runner's children, among them the user's
// login shell, which the command search starts once per process to learn its
// PATH. Each pair is followed by that probe alone, in the same environment,
// so the figures also say what the shell itself costs.

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/environment/environment.h"
#include "core/locate/login_shell.h"
#include "shell/medians.h"
#include "shell/program_run.h"

namespace {

using quv::bench::median;
using Run = quv::bench::ProgramRun;
using quv::bench::milliseconds;

// A temporary home that holds the runner's state between the runs of one
// benchmark.
class TemporaryHome {
public:
    TemporaryHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quv-startup-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary home");
        m_path = pattern;
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;
    ~TemporaryHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    [[nodiscard]] std::vector<std::string> environment() const
    {
        return {
            "HOME=" + m_path.string(),
            "XDG_DATA_HOME=" + (m_path / "data").string(),
            "XDG_CACHE_HOME=" + (m_path / "cache").string(),
            "QUV_SITE_URL=https://127.0.0.1:9",
            "PATH=/usr/bin:/bin",
        };
    }

private:
    std::filesystem::path m_path;
};

// Makes this process's environment the runner's, so that the login shell
// probed here starts as it does there.
void take_environment(const TemporaryHome& home)
{
    clearenv();
    for (const auto& variable : home.environment()) {
        auto equals = variable.find('=');
        setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
    }
}

// The processor time of the login-shell probe the command search makes.
double login_shell_cpu_ms()
{
    rusage before {};
    rusage after {};
    getrusage(RUSAGE_CHILDREN, &before);
    namespace locate = quv::core::locate;
    auto shell = locate::login_shell(quv::core::ProcessEnvironment {});
    auto path = locate::shell_path(shell, locate::login_shell_timeout);
    getrusage(RUSAGE_CHILDREN, &after);
    if (!path)
        throw std::runtime_error("the login shell printed no PATH");
    return milliseconds(after.ru_utime) + milliseconds(after.ru_stime) - milliseconds(before.ru_utime)
        - milliseconds(before.ru_stime);
}

// Runs the runner with these arguments, its output thrown away; `expected`
// is the exit status it must end with.
Run run(const TemporaryHome& home, std::vector<std::string> arguments, int expected)
{
    arguments.insert(arguments.begin(), QUV_CMD_PATH);
    return quv::bench::run_program(std::move(arguments), home.environment(), "/dev/null", expected);
}

void overview_and_query_against_usage_exit(benchmark::State& state)
{
    const std::vector<std::string> commands {
        "overview",
        "{}",
        "query_catalog",
        R"({"query": {"search": "git", "pageSize": 24}})",
    };
    std::vector<double> usage_wall, usage_cpu, usage_peak, usage_faults, commands_wall, commands_cpu,
        commands_peak, commands_faults, wall_ratio, cpu_ratio, shell_cpu, cpu_ratio_without_shell;
    try {
        TemporaryHome home;
        take_environment(home);
        // The first run makes the state files every later run finds.
        static_cast<void>(run(home, commands, 0));
        for (auto _ : state) {
            // One argument is a usage error, answered before anything is read.
            auto usage = run(home, { "--usage" }, 2);
            auto answered = run(home, commands, 0);
            double shell = login_shell_cpu_ms();
            state.SetIterationTime(answered.wall_ms / 1000);
            usage_wall.push_back(usage.wall_ms);
            usage_cpu.push_back(usage.cpu_ms);
            usage_peak.push_back(usage.peak_mib);
            usage_faults.push_back(usage.page_faults);
            commands_wall.push_back(answered.wall_ms);
            commands_cpu.push_back(answered.cpu_ms);
            commands_peak.push_back(answered.peak_mib);
            commands_faults.push_back(answered.page_faults);
            wall_ratio.push_back(answered.wall_ms / usage.wall_ms);
            cpu_ratio.push_back(answered.cpu_ms / std::max(usage.cpu_ms, 1.0));
            shell_cpu.push_back(shell);
            cpu_ratio_without_shell.push_back((answered.cpu_ms - shell) / std::max(usage.cpu_ms, 1.0));
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    state.counters["usage_wall_ms"] = median(usage_wall);
    state.counters["usage_cpu_ms"] = median(usage_cpu);
    state.counters["usage_peak_mib"] = median(usage_peak);
    state.counters["usage_page_faults"] = median(usage_faults);
    state.counters["wall_ms"] = median(commands_wall);
    state.counters["cpu_ms"] = median(commands_cpu);
    state.counters["peak_mib"] = median(commands_peak);
    state.counters["page_faults"] = median(commands_faults);
    state.counters["wall_ratio"] = median(wall_ratio);
    state.counters["cpu_ratio"] = median(cpu_ratio);
    state.counters["login_shell_cpu_ms"] = median(shell_cpu);
    state.counters["cpu_ratio_without_login_shell"] = median(cpu_ratio_without_shell);
}

} // namespace

BENCHMARK(overview_and_query_against_usage_exit)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
