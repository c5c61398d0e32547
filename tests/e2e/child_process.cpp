#include "e2e/child_process.h"

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "support/poll.h"

extern char** environ;

namespace quv::testing {
namespace {

// What /proc says of a process: its parent, its state and when it started
// (which tells it from a later process given the same number).
struct ProcessStatus {
    pid_t parent { 0 };
    char state { 0 };
    unsigned long long started { 0 };
};

std::optional<ProcessStatus> status_of(pid_t process)
{
    std::ifstream in("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return std::nullopt;
    // The name before the fields is in parentheses and may hold anything.
    auto name_end = line.rfind(')');
    if (name_end == std::string::npos)
        return std::nullopt;
    std::istringstream fields(line.substr(name_end + 1));
    ProcessStatus status;
    fields >> status.state >> status.parent;
    // The state and the parent are the 3rd and 4th fields, the start time the 22nd.
    std::string skipped;
    for (int field = 5; field <= 21; ++field)
        fields >> skipped;
    fields >> status.started;
    return fields ? std::optional(status) : std::nullopt;
}

// Still running, and still the process it was: one that ended but is not
// yet reaped has ended.
bool running(const ProcessEntry& process)
{
    auto status = status_of(process.pid);
    return status && status->started == process.started && status->state != 'Z' && status->state != 'X';
}

} // namespace

std::vector<ProcessEntry> descendants_of(pid_t ancestor)
{
    std::vector<std::pair<ProcessEntry, pid_t>> parents;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        pid_t process = std::stoi(name);
        if (auto status = status_of(process))
            parents.push_back({ { process, status->started }, status->parent });
    }
    std::vector<ProcessEntry> found;
    std::vector<pid_t> unvisited { ancestor };
    while (!unvisited.empty()) {
        pid_t parent = unvisited.back();
        unvisited.pop_back();
        for (const auto& [process, its_parent] : parents)
            if (its_parent == parent) {
                found.push_back(process);
                unvisited.push_back(process.pid);
            }
    }
    return found;
}

std::optional<ProcessEntry> child_running(pid_t parent, const std::filesystem::path& program)
{
    for (const auto& process : descendants_of(parent)) {
        auto status = status_of(process.pid);
        std::error_code error;
        auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(process.pid) + "/exe", error);
        if (status && status->parent == parent && !error && (exe == program || exe.filename() == program)
            && running(process))
            return process;
    }
    return std::nullopt;
}

bool ends_within(const ProcessEntry& process, std::chrono::milliseconds limit)
{
    return poll_until([&] { return !running(process); }, limit, std::chrono::milliseconds(50));
}

void signal_processes(const std::vector<ProcessEntry>& processes, int number)
{
    for (const auto& process : processes)
        if (running(process))
            ::kill(process.pid, number);
}

void end_processes(const std::vector<ProcessEntry>& processes, std::chrono::milliseconds grace)
{
    auto all_ended = [&] { return std::none_of(processes.begin(), processes.end(), running); };
    signal_processes(processes, SIGTERM);
    if (poll_until(all_ended, grace))
        return;
    signal_processes(processes, SIGKILL);
    // A kill takes effect in a moment, not at once.
    poll_until(all_ended, std::chrono::seconds(5));
}

ChildProcess::ChildProcess(std::vector<std::string> command, std::filesystem::path stderr_file,
    const std::filesystem::path& stdout_file)
    : m_stderr_file(std::move(stderr_file))
{
    std::vector<char*> argv;
    for (auto& word : command)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, m_stderr_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 1, stdout_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess()
{
    if (m_pid <= 0)
        return;
    // Listed before the child ends: its orphans are someone else's children.
    auto started = descendants_of(m_pid);
    ::kill(m_pid, SIGTERM);
    if (!wait_for_exit(std::chrono::seconds(5))) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    // What it started and left running (the application a driver launched).
    end_processes(started, std::chrono::seconds(5));
}

std::optional<int> ChildProcess::wait_for_exit(std::chrono::milliseconds limit)
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (m_pid > 0) {
        int status = 0;
        pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            m_pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
}

std::string ChildProcess::standard_error() const
{
    std::ifstream in(m_stderr_file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace quv::testing
