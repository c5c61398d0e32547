#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "util/http/message.h"

namespace quv::util::http {

// Whether the peer's answer had begun when a transfer failed: a body that
// stops half-way is a cut download, not an unreachable peer.
enum class AnswerBegun {
    No,
    Yes,
};

// What a user reads when a download from `peer` (a name such as "GitHub", or
// a host name) fails: a short sentence saying what happened and what to do.
// It never holds the address, which is long and says nothing a user can act
// on. A `BodySink`'s own refusal is already such a sentence and comes back
// unchanged. `what` names what was being fetched, as a sentence begins with it
// ("The catalog page"); without it the text speaks of a download.
[[nodiscard]] std::string failure_text(const Failure& failure, std::string_view peer, AnswerBegun begun,
    std::optional<std::string_view> what = std::nullopt);

// The same for an answer refused because of its status (400 or above).
[[nodiscard]] std::string refusal_text(
    std::string_view peer, int status, std::optional<std::string_view> what = std::nullopt);

} // namespace quv::util::http
