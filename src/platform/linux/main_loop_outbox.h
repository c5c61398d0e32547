#pragma once

// The one door back to the main loop: answers and events from any thread are
// queued in the order they were produced and handed to the page on the GTK
// main thread, never overtaking each other.

#include <deque>
#include <functional>
#include <mutex>
#include <variant>

#include "shell/dispatch/answer.h"

namespace quv::platform::linux_host {

class MainLoopOutbox final : public shell::Outbox {
public:
    struct Delivery {
        std::function<void(shell::CallId, shell::Answer)> answer;
        std::function<void(const std::string&, const shell::AnswerValue&)> event;
    };

    explicit MainLoopOutbox(Delivery delivery)
        : m_delivery(std::move(delivery))
    {
    }
    ~MainLoopOutbox() override;

    void answer(shell::CallId call, shell::Answer answer) override;
    void event(std::string name, shell::AnswerValue payload) override;

private:
    struct AnswerMessage {
        shell::CallId call;
        shell::Answer answer;
    };
    struct EventMessage {
        std::string name;
        shell::AnswerValue payload;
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

} // namespace quv::platform::linux_host
