#pragma once

// Routes a call from the page to its command. Unknown names, argument errors,
// commands this build does not serve and command bodies that fail fatally are
// all answered here, so every call gets exactly one answer through the outbox.

#include <functional>
#include <string>
#include <unordered_map>

#include "dispatch/answer.h"
#include "dispatch/arguments.h"
#include "dispatch/command_table.h"
#include "util/result/result.h"

namespace quv::dispatch {

// Where task commands run. The runtime provides worker threads and a larger
// blocking pool; tests may run everything inline.
class Executor {
public:
    virtual ~Executor() = default;
    virtual void spawn_task(std::function<void()> work) = 0;
    virtual void spawn_blocking(std::function<void()> work) = 0;
};

// Handed to every command: the events it emits travel through the same door
// as answers, so an event emitted before an answer reaches the page first.
class CommandContext {
public:
    explicit CommandContext(Outbox& outbox)
        : m_outbox(outbox)
    {
    }
    void emit(std::string name, AnswerValue payload) { m_outbox.event(std::move(name), std::move(payload)); }

private:
    Outbox& m_outbox;
};

using CommandHandler = std::function<Answer(const Arguments&, CommandContext&)>;

enum class Dispatched { answered, started, not_found };

class Dispatcher {
public:
    Dispatcher(Outbox& outbox, Executor& executor)
        : m_outbox(outbox)
        , m_executor(executor)
    {
    }

    // Fails for a name outside the command table or one bound already.
    Status bind(std::string_view name, CommandHandler handler);

    // Called on the main thread for every call of the page. Synchronous
    // commands are answered before it returns; task commands later.
    Dispatched invoke(CallId call, std::string_view name, const nlohmann::json& arguments);

private:
    Answer run_guarded(const CommandSpec& spec, const Arguments& arguments);

    Outbox& m_outbox;
    Executor& m_executor;
    std::unordered_map<std::string_view, CommandHandler> m_handlers;
};

std::string command_not_found_text(std::string_view name);

} // namespace quv::dispatch
