/*
 * Queues answers and events under one mutex and delivers them in order from the main thread. A
 * post from another thread schedules an idle callback that drains the queue, while a post on the
 * main thread drains it before returning.
 */
#include "desktop/linux/main_loop_outbox.h"

#include <glib.h>

#include "desktop/linux/main_loop_door.h"

namespace quv::desktop::linux_host {

MainLoopOutbox::~MainLoopOutbox()
{
    std::lock_guard lock(m_mutex);
    // The pending source holds a bare pointer to this object, so it must not outlive it.
    if (m_idle_source != 0)
        g_source_remove(m_idle_source);
}

void MainLoopOutbox::answer(dispatch::CallId call, dispatch::Answer answer)
{
    post(AnswerMessage { call, std::move(answer) });
}

void MainLoopOutbox::event(std::string name, dispatch::AnswerValue payload)
{
    post(EventMessage { std::move(name), std::move(payload) });
}

void MainLoopOutbox::post(Message message)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(message));
        if (!on_main_thread()) {
            // One scheduled drain empties the whole queue, so three posts before it runs need one
            // source.
            if (m_idle_source == 0)
                m_idle_source = g_idle_add_full(G_PRIORITY_DEFAULT, &MainLoopOutbox::drain_from_idle, this, nullptr);
            return;
        }
    }
    // On the main thread (synchronous commands) deliver at once, after
    // anything queued earlier, so the answer precedes the invoke's return.
    drain();
}

int MainLoopOutbox::drain_from_idle(void* self)
{
    auto* outbox = static_cast<MainLoopOutbox*>(self);
    {
        std::lock_guard lock(outbox->m_mutex);
        // Cleared before draining, so a message posted from now on schedules its own drain.
        outbox->m_idle_source = 0;
    }
    outbox->drain();
    return G_SOURCE_REMOVE;
}

void MainLoopOutbox::drain()
{
    for (;;) {
        Message message;
        {
            // Locked only to take one message: a delivery callback may post again, which would
            // deadlock if the mutex were still held.
            std::lock_guard lock(m_mutex);
            if (m_queue.empty())
                return;
            message = std::move(m_queue.front());
            m_queue.pop_front();
        }
        if (auto* answer = std::get_if<AnswerMessage>(&message))
            m_delivery.answer(answer->call, std::move(answer->answer));
        else {
            auto& event = std::get<EventMessage>(message);
            m_delivery.event(event.name, event.payload);
        }
    }
}

} // namespace quv::desktop::linux_host
