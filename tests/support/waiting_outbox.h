#pragma once

// An outbox for commands that answer on other threads: it records like the
// recording outbox and lets the test wait, for a bounded time, until a
// call's answer has arrived.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "support/recording_outbox.h"

namespace quv::testing {

class WaitingOutbox final : public dispatch::Outbox {
public:
    void answer(dispatch::CallId call, dispatch::Answer answer) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_recorded.answer(call, std::move(answer));
        }
        m_changed.notify_all();
    }
    void event(std::string name, dispatch::AnswerValue payload) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_recorded.event(std::move(name), std::move(payload));
        }
        m_changed.notify_all();
    }

    std::vector<std::variant<RecordedAnswer, RecordedEvent>> log() const { return m_recorded.log(); }

    // The answer of `call` once it is there, or none after `limit`.
    std::optional<dispatch::Answer> wait_for(
        dispatch::CallId call, std::chrono::milliseconds limit = std::chrono::seconds(60)) const
    {
        std::unique_lock lock(m_mutex);
        std::optional<dispatch::Answer> found;
        m_changed.wait_for(lock, limit, [&] { return (found = answered(call)).has_value(); });
        return found;
    }

    // The answer of `call` if it has arrived; never waits.
    std::optional<dispatch::Answer> answered(dispatch::CallId call) const
    {
        for (const auto& entry : m_recorded.log())
            if (const auto* recorded = std::get_if<RecordedAnswer>(&entry);
                recorded && recorded->call == call)
                return recorded->answer;
        return std::nullopt;
    }

    // The payloads of one event, in the order they were sent.
    std::vector<dispatch::AnswerValue> events(std::string_view name) const
    {
        std::vector<dispatch::AnswerValue> payloads;
        for (const auto& entry : m_recorded.log())
            if (const auto* event = std::get_if<RecordedEvent>(&entry); event && event->name == name)
                payloads.push_back(event->payload);
        return payloads;
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    RecordingOutbox m_recorded;
};

} // namespace quv::testing
