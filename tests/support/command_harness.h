#pragma once

// A dispatcher whose task commands run inline and whose answers and events
// are recorded, with a helper that calls one command and hands back its
// answer. Command tests derive from it next to ::testing::Test.

#include <string>
#include <string_view>
#include <vector>

#include "support/recording_outbox.h"

namespace quv::testing {

class CommandHarness {
protected:
    dispatch::Answer call(std::string_view name, const nlohmann::json& arguments = nlohmann::json::object())
    {
        dispatcher.invoke(++m_next, name, arguments);
        return outbox.answer_of(m_next);
    }

    // The payloads of the events of that name, in the order they were sent.
    std::vector<dispatch::AnswerValue> events_named(std::string_view name) const
    {
        std::vector<dispatch::AnswerValue> payloads;
        for (const auto& entry : outbox.log())
            if (const auto* event = std::get_if<RecordedEvent>(&entry); event && event->name == name)
                payloads.push_back(event->payload);
        return payloads;
    }

    RecordingOutbox outbox;
    InlineExecutor executor;
    dispatch::Dispatcher dispatcher { outbox, executor };

private:
    dispatch::CallId m_next { 0 };
};

} // namespace quv::testing
