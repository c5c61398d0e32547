#pragma once

// An outbox that keeps every answer and event in arrival order, and an
// executor that runs task commands at once on the calling thread, so that
// command tests read like straight-line code.

#include <mutex>
#include <variant>
#include <vector>

#include "dispatch/dispatcher.h"

namespace quv::testing {

struct RecordedAnswer {
    dispatch::CallId call;
    dispatch::Answer answer;
};

struct RecordedEvent {
    std::string name;
    dispatch::AnswerValue payload;
};

class RecordingOutbox final : public dispatch::Outbox {
public:
    void answer(dispatch::CallId call, dispatch::Answer answer) override
    {
        std::lock_guard lock(m_mutex);
        m_log.emplace_back(RecordedAnswer { call, std::move(answer) });
    }
    void event(std::string name, dispatch::AnswerValue payload) override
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
    dispatch::Answer answer_of(dispatch::CallId call) const
    {
        std::lock_guard lock(m_mutex);
        for (const auto& entry : m_log)
            if (const auto* recorded = std::get_if<RecordedAnswer>(&entry); recorded && recorded->call == call)
                return recorded->answer;
        ADD_FAILURE() << "no answer for call " << call;
        return dispatch::Answer::failure_text("no answer");
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::variant<RecordedAnswer, RecordedEvent>> m_log;
};

class InlineExecutor final : public dispatch::Executor {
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
