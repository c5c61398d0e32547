#pragma once

// An outbox that keeps every answer and event in arrival order, and an
// executor that runs task commands at once on the calling thread, so that
// command tests read like straight-line code.

#include <mutex>
#include <variant>
#include <vector>

#include "shell/dispatch/dispatcher.h"

namespace quv::testing {

struct RecordedAnswer {
    shell::CallId call;
    shell::Answer answer;
};

struct RecordedEvent {
    std::string name;
    shell::AnswerValue payload;
};

class RecordingOutbox final : public shell::Outbox {
public:
    void answer(shell::CallId call, shell::Answer answer) override
    {
        std::lock_guard lock(m_mutex);
        m_log.emplace_back(RecordedAnswer { call, std::move(answer) });
    }
    void event(std::string name, shell::AnswerValue payload) override
    {
        std::lock_guard lock(m_mutex);
        m_log.emplace_back(RecordedEvent { std::move(name), std::move(payload) });
    }
    std::vector<std::variant<RecordedAnswer, RecordedEvent>> log() const
    {
        std::lock_guard lock(m_mutex);
        return m_log;
    }
    // The answer of `call`; fails the test when there is none.
    shell::Answer answer_of(shell::CallId call) const
    {
        std::lock_guard lock(m_mutex);
        for (const auto& entry : m_log)
            if (const auto* recorded = std::get_if<RecordedAnswer>(&entry); recorded && recorded->call == call)
                return recorded->answer;
        ADD_FAILURE() << "no answer for call " << call;
        return shell::Answer::failure_text("no answer");
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::variant<RecordedAnswer, RecordedEvent>> m_log;
};

class InlineExecutor final : public shell::Executor {
public:
    void spawn_task(std::function<void()> work) override
    {
        ++tasks;
        work();
    }
    void spawn_blocking(std::function<void()> work) override
    {
        ++blocking;
        work();
    }
    int tasks { 0 };
    int blocking { 0 };
};

} // namespace quv::testing
