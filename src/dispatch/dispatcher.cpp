/*
 * Takes a page call through three gates in order: the table lookup, the argument check and the
 * handler lookup in run_guarded. Failures at the first two are answered as plain text on the
 * calling thread; from the third on, the command's own failure form applies. Worker threads read
 * the handler map without a lock, so binding must be finished before calls start.
 */
#include "dispatch/dispatcher.h"

#include <exception>

#include <fmt/format.h>

namespace quv::dispatch {
namespace {

// The same shape as the site client's `internal` error, so that site screens
// read a missing feature like any other failure.
AnswerValue site_internal(std::string_view code, std::string message)
{
    // Site errors list their members in name order.
    return AnswerValue { { "code", code }, { "kind", "internal" }, { "message", std::move(message) } };
}

// The site code survives only in the site_error form; a text command passes on the message alone.
Answer failure(const CommandSpec& spec, std::string_view site_code, std::string text)
{
    if (spec.failure == FailureForm::site_error)
        return Answer::failure(site_internal(site_code, std::move(text)));
    return Answer::failure_text(std::move(text));
}

} // namespace

std::string command_not_found_text(std::string_view name) { return fmt::format("Command {} not found", name); }

Status Dispatcher::bind(std::string_view name, CommandHandler handler)
{
    const CommandSpec* spec = find_command(name);
    if (spec == nullptr)
        return fail(fmt::format("cannot bind {}: no such command", name));
    if (m_handlers.contains(spec->name))
        return fail(fmt::format("cannot bind {}: bound already", name));
    // Keyed by the table's name, not the caller's: the map stores just a view, which would dangle
    // once the caller's buffer is gone.
    m_handlers.emplace(spec->name, std::move(handler));
    return {};
}

Answer Dispatcher::run_guarded(const CommandSpec& spec, const Arguments& arguments)
{
    auto handler = m_handlers.find(spec.name);
    if (handler == m_handlers.end())
        return failure(spec, "unavailable",
            fmt::format("The command {} is not available in this build of QUV skills.", spec.name));
    CommandContext context(m_outbox);
    // The one wall exceptions stop at: a body that throws has failed fatally.
    try {
        return handler->second(arguments, context);
    } catch (const std::exception& error) {
        return failure(spec, "task", fmt::format("The background task of {} failed: {}", spec.name, error.what()));
    } catch (...) {
        return failure(spec, "task", fmt::format("The background task of {} failed.", spec.name));
    }
}

Dispatched Dispatcher::invoke(CallId call, std::string_view name, const nlohmann::json& arguments)
{
    const CommandSpec* spec = find_command(name);
    if (spec == nullptr) {
        m_outbox.answer(call, Answer::failure_text(command_not_found_text(name)));
        return Dispatched::not_found;
    }
    // Checked before the execution kind is looked at, so a bad argument never costs a task.
    auto checked = Arguments::check(spec->name, spec->args, arguments);
    if (!checked) {
        m_outbox.answer(call, Answer::failure_text(std::move(checked).error()));
        return Dispatched::answered;
    }
    if (spec->execution == Execution::main_thread) {
        m_outbox.answer(call, run_guarded(*spec, *checked));
        return Dispatched::answered;
    }
    // The work may run after invoke returns, so it owns the arguments and holds the table entry
    // instead of the name view. The dispatcher and its outbox must outlive it.
    auto work = [this, spec, call, arguments = std::move(*checked)] {
        m_outbox.answer(call, run_guarded(*spec, arguments));
    };
    if (spec->execution == Execution::task)
        m_executor.spawn_task(std::move(work));
    else
        m_executor.spawn_blocking(std::move(work));
    // With an executor that runs work inline, the answer is already in the outbox here, yet the
    // result is still started.
    return Dispatched::started;
}

} // namespace quv::dispatch
