#pragma once

// The one door back to the main loop: answers and events from any thread are
// queued in the order they were produced and handed to the page on the GTK
// main thread, never overtaking each other.

#include <deque>
#include <functional>
#include <mutex>
#include <variant>

#include "dispatch/answer.h"

namespace quv::desktop::linux_host {

class MainLoopOutbox final : public dispatch::Outbox {
public:
    struct Delivery {
        std::function<void(dispatch::CallId, dispatch::Answer)> answer;
        std::function<void(const std::string&, const dispatch::AnswerValue&)> event;
    };

    explicit MainLoopOutbox(Delivery delivery)
        : m_delivery(std::move(delivery))
    {
    }
    ~MainLoopOutbox() override;

    void answer(dispatch::CallId call, dispatch::Answer answer) override;
    void event(std::string name, dispatch::AnswerValue payload) override;

private:
    struct AnswerMessage {
        dispatch::CallId call;
        dispatch::Answer answer;
    };
    struct EventMessage {
        std::string name;
        dispatch::AnswerValue payload;
    };
    using Message = std::variant<AnswerMessage, EventMessage>;

    void post(Message message);
    void drain();
    static int drain_from_idle(void* self);

    Delivery m_delivery;
    std::mutex m_mutex;
    std::deque<Message> m_queue;
    unsigned m_idle_source { 0 };
};

} // namespace quv::desktop::linux_host
