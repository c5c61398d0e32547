#pragma once

// What goes back to the page for one call, and the one door through which
// answers and events leave the command layer.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace quv::dispatch {

// Answers keep the key order their writers chose (records are written in
// their declared order; sorted maps convert in sorted order).
using AnswerValue = nlohmann::ordered_json;

// A failed answer carries the error exactly as the page will see it: a JSON
// string for most commands, a site error object for site commands.
struct Answer {
    bool ok { true };
    AnswerValue value;

    static Answer success(AnswerValue value) { return { true, std::move(value) }; }
    static Answer failure(AnswerValue error) { return { false, std::move(error) }; }
    static Answer failure_text(std::string text) { return { false, AnswerValue(std::move(text)) }; }
};

using CallId = std::uint64_t;

// Receives answers and events in the order they were produced. The desktop
// host posts them to the main loop; tests record them. Implementations must
// be callable from any thread.
class Outbox {
public:
    virtual ~Outbox() = default;
    virtual void answer(CallId call, Answer answer) = 0;
    virtual void event(std::string name, AnswerValue payload) = 0;
};

} // namespace quv::dispatch
