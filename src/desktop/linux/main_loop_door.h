#pragma once

// The one door back to the GTK main loop for work that must run there. Every
// GTK and WebKit object is created, used and destroyed on the main thread:
// code on other threads posts its step through here and, when it needs the
// step's result, waits for it. Answers and events for the page take the
// main-loop outbox beside this door.

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <utility>

namespace quv::desktop::linux_host {

// True on the thread that owns the default main context (the GTK thread).
bool on_main_thread();

// Queues `work` for the main loop, which runs it in the order posted. Work
// that never ran (the loop is gone) is dropped, and so is what it captured,
// on whichever thread drops the loop's sources.
void post_to_main(std::function<void()> work);

// Runs `start` on the main thread and waits for the value it hands to its
// completion, which may also come later from a main-loop callback. On the
// main thread itself `start` runs at once; a completion it did not call
// before returning gives `not_completed`, as the main thread cannot wait
// for itself; a step dropped without completing gives it too.
template<typename T>
T call_on_main(std::function<void(std::function<void(T)>)> start, T not_completed)
{
    if (on_main_thread()) {
        std::optional<T> value;
        start([&](T result) { value = std::move(result); });
        return value ? std::move(*value) : std::move(not_completed);
    }
    auto done = std::make_shared<std::promise<T>>();
    auto future = done->get_future();
    post_to_main([start = std::move(start), done] {
        start([done](T result) { done->set_value(std::move(result)); });
    });
    try {
        return future.get();
    } catch (const std::future_error&) {
        // The step was dropped unrun, or its completion never came.
        return not_completed;
    }
}

} // namespace quv::desktop::linux_host
