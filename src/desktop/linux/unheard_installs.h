#pragma once

// The installs a page asked for whose process ended before the answer came.
// The install runs on (an agent must not be left with half of one), and its
// answer is for whoever shows the queue now: the page the window started in
// its place, which asks for what it has not heard once it listens, and hears
// each answer that comes later as an event. Only the bookkeeping lives here;
// the window asks and tells the page.

#include <optional>
#include <string>
#include <vector>

#include "dispatch/answer.h"

namespace quv::desktop::linux_host {

class UnheardInstalls {
public:
    // The page that asked for install `call` of `item_id` to `agent_id` is
    // gone; a call already noted stays as it is.
    void page_gone(dispatch::CallId call, std::string item_id, std::string agent_id);

    // The answer (`{ok, value}` or `{ok, error}`) of `call`: what the page is
    // told of it, when it is one of these installs.
    std::optional<dispatch::AnswerValue> answered(dispatch::CallId call, const dispatch::AnswerValue& envelope);

    // Each install not yet heard, with its answer once it has one, as a list
    // for the page; those with an answer are handed over, and forgotten.
    dispatch::AnswerValue hand_over();

private:
    struct Install {
        dispatch::CallId call;
        std::string item_id;
        std::string agent_id;
        std::optional<dispatch::AnswerValue> answer;
        dispatch::AnswerValue told() const;
    };
    std::vector<Install> m_installs;
};

} // namespace quv::desktop::linux_host
