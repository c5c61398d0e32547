// quv-cmd [NAME 'JSON' ...]
//
// Runs the commands in order in one process, so that `overview` can load the
// workspace before later commands change it. Prints one JSON line per
// command on standard output, {"command": NAME, "ok": ANSWER} or
// {"command": NAME, "error": ERROR}, and every event as
// {"event": NAME, "payload": ...} on standard error. Exits 0 only when every
// command answered successfully. Without commands it starts up and shuts
// down at once, as the exit tests want. SIGTERM, SIGINT and SIGHUP quit as
// the window's close does: transfers under way are cut, the command running
// ends and no later one starts. With QUV_CMD_RENAME_FLAGS_REFUSED=1 it runs
// as on a disk whose file system refuses renameat2's flags (NFS, most FUSE
// file systems), so that their ways through a whole process can be tried
// on any disk.

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "core/environment/environment.h"
#include "core/files/flagged_rename.h"
#include "fakes/site/memory_key_store.h"
#include "shell/app/setup.h"
#include "shell/runtime/runtime.h"
#include "util/http/quit.h"
#include "util/json/read.h"

namespace {

using quv::dispatch::AnswerValue;

// Prints events as they come and hands each answer to the waiting main thread.
class PrintingOutbox final : public quv::dispatch::Outbox {
public:
    void answer(quv::dispatch::CallId, quv::dispatch::Answer answer) override
    {
        std::lock_guard lock(m_mutex);
        m_answer = std::move(answer);
        m_ready.notify_one();
    }
    void event(std::string name, AnswerValue payload) override
    {
        AnswerValue line { { "event", name }, { "payload", std::move(payload) } };
        std::lock_guard lock(m_mutex);
        std::fprintf(stderr, "%s\n", dump(line).c_str());
    }
    quv::dispatch::Answer wait()
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [&] { return m_answer.has_value(); });
        auto answer = std::move(*m_answer);
        m_answer.reset();
        return answer;
    }
    static std::string dump(const AnswerValue& value)
    {
        return value.dump(-1, ' ', false, AnswerValue::error_handler_t::replace);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::optional<quv::dispatch::Answer> m_answer;
};

// The runner never starts a browser or a file manager.
class RefusingOpener final : public quv::platform::Opener {
public:
    quv::Status open_link(const std::string&) override
    {
        return quv::fail("the command runner opens nothing");
    }
    quv::Status open_folder(const std::filesystem::path&) override
    {
        return quv::fail("the command runner opens nothing");
    }
};

// The runner shows no dialog: the folder chooser is always cancelled.
class CancelledPicker final : public quv::platform::FolderPicker {
public:
    std::optional<std::filesystem::path> pick_folder() override { return std::nullopt; }
};

// An installed update is not started again: the runner reports it and goes on.
class NoRestart final : public quv::platform::Restarter {
public:
    void restart() override { std::fprintf(stderr, "quv-cmd: the application would restart now\n"); }
};

// Turns the end signals into the quit, on a thread of its own: a signal
// handler may do no more than write to a pipe.
class QuitOnSignal {
public:
    QuitOnSignal()
    {
        if (::pipe2(s_pipe, O_CLOEXEC) != 0)
            return;
        struct sigaction action {};
        action.sa_handler = [](int) {
            char byte = 1;
            static_cast<void>(::write(s_pipe[1], &byte, 1));
        };
        for (int signal : { SIGTERM, SIGINT, SIGHUP })
            ::sigaction(signal, &action, nullptr);
        // Reads until the process ends.
        std::thread([this] {
            char byte = 0;
            while (::read(s_pipe[0], &byte, 1) < 0 && errno == EINTR) { }
            m_quitting = true;
            quv::util::http::quit_all_transfers();
        }).detach();
    }

    bool quitting() const { return m_quitting; }

private:
    static inline int s_pipe[2] { -1, -1 };
    std::atomic<bool> m_quitting { false };
};

int usage()
{
    std::fprintf(stderr, "usage: quv-cmd [NAME 'JSON' ...]\n");
    return 2;
}

// Runs the command pairs in order: 0 when every command answered
// successfully, 1 when one failed, 2 for arguments that do not read.
int run_commands(quv::dispatch::Dispatcher& dispatcher, PrintingOutbox& outbox, const QuitOnSignal& quit,
    int argc, char** argv)
{
    bool all_answered = true;
    for (int i = 1; i + 1 < argc && !quit.quitting(); i += 2) {
        std::string name = argv[i];
        auto arguments = quv::util::json::read_text<nlohmann::json>(argv[i + 1]);
        if (!arguments) {
            std::fprintf(stderr, "quv-cmd: the arguments of %s are not readable JSON: %s\n", name.c_str(),
                arguments.error().c_str());
            return 2;
        }
        dispatcher.invoke(static_cast<quv::dispatch::CallId>(i), name, *arguments);
        quv::dispatch::Answer answer = outbox.wait();
        all_answered = all_answered && answer.ok;
        AnswerValue line { { "command", name }, { answer.ok ? "ok" : "error", std::move(answer.value) } };
        std::printf("%s\n", PrintingOutbox::dump(line).c_str());
        std::fflush(stdout);
    }
    return all_answered && !quit.quitting() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if ((argc - 1) % 2 != 0)
        return usage();
    // Kept for the life of the process: its thread reads until the end.
    static QuitOnSignal quit;
    if (const char* refused = std::getenv("QUV_CMD_RENAME_FLAGS_REFUSED");
        refused && std::string_view(refused) == "1")
        quv::core::set_rename_flags_refused(true);
    quv::core::ProcessEnvironment environment;
    auto folders = quv::shell::resolve_folders(environment);
    if (!folders) {
        std::fprintf(stderr, "%s\n", folders.error().c_str());
        return 1;
    }
    // The runner never touches the user's keyring: a site session it makes
    // lasts for the one run.
    auto application = quv::shell::set_up(*folders, std::make_shared<quv::fakes::MemoryKeyStore>());
    if (!application) {
        std::fprintf(stderr, "%s\n", application.error().c_str());
        return 1;
    }
    auto runtime = quv::shell::Runtime::create();
    if (!runtime) {
        std::fprintf(stderr, "%s\n", runtime.error().c_str());
        return 1;
    }
    PrintingOutbox outbox;
    RefusingOpener opener;
    NoRestart restarter;
    CancelledPicker picker;
    quv::dispatch::Dispatcher dispatcher(outbox, **runtime);
    auto bound = quv::shell::bind_application_commands(dispatcher, *application, opener, restarter, picker);
    if (!bound) {
        std::fprintf(stderr, "%s\n", bound.error().c_str());
        return 1;
    }

    int status = run_commands(dispatcher, outbox, quit, argc, argv);
    // The way out the window takes too: transfers are cut, the commands end,
    // then the background work, before anything they use is destroyed.
    quv::util::http::quit_all_transfers();
    (*runtime)->shut_down();
    application->background->shut_down();
    return status;
}
