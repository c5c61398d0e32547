#pragma once

// The installs a page asked for whose process ended before the answer came.
// The install runs on (an agent must not be left with half of one), and its
// answer is for whoever shows the queue now: the page the window started in
// its place, which asks for what it has not heard once it listens, and hears
// each answer that comes later as an event. Only the bookkeeping lives here;
// the window asks and tells the page.
//
// Each install is known by the ticket its page gave the call: a page that
// asks for the same tool and agent again (a Retry) gives its new call a new
// ticket, so an answer ends only the job of the call it answers. An answer
// stays until a page says it has taken it: an event evaluated in a page
// that does not listen yet, or whose process is ending, is lost without the
// window knowing, and so is a list that reaches a page ending before it
// kept what it heard.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dispatch/answer.h"

namespace quv::desktop::linux_host {

class UnheardInstalls {
public:
    // The page that asked for install `call` under `ticket` is gone; a call
    // already noted stays as it is.
    void page_gone(dispatch::CallId call, std::string ticket);

    // The answer (`{ok, value}` or `{ok, error}`) of `call`: what the page is
    // told of it, when it is one of these installs.
    std::optional<dispatch::AnswerValue> answered(dispatch::CallId call, const dispatch::AnswerValue& envelope);

    // Each install not yet taken by a page, with its answer once it has one,
    // as a list for the page.
    dispatch::AnswerValue listed() const;

    // A page has taken the answer of the install under `ticket` (it keeps the
    // job's end): no later page hears of it. An install still under way is
    // not forgotten, whatever a page says.
    void taken(std::string_view ticket);

private:
    struct Install {
        dispatch::CallId call;
        std::string ticket;
        std::optional<dispatch::AnswerValue> answer;
        dispatch::AnswerValue told() const;
    };
    std::vector<Install> m_installs;
};

} // namespace quv::desktop::linux_host
