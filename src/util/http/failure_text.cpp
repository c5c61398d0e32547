/*
 * Turns a failed or refused transfer into one sentence for the user. The failure's kind picks the
 * wording first, then whether the answer had begun, then whether the caller named what it was
 * fetching. A sink's own message passes through untouched.
 */
#include "util/http/failure_text.h"

#include <fmt/format.h>

namespace quv::util::http {

std::string failure_text(
    const Failure& failure, std::string_view peer, AnswerBegun begun, std::optional<std::string_view> what)
{
    std::string_view fetched = what.value_or("The download");
    switch (failure.kind) {
    case FailureKind::Stopped:
        return failure.message;
    case FailureKind::Cancelled:
        return fmt::format("{} was stopped because QUV skills is closing.", fetched);
    case FailureKind::Stalled:
        return fmt::format("{} from {} stalled. Check your connection and try again.", fetched, peer);
    case FailureKind::Timeout:
        // Once the answer has begun the peer did respond, so the text blames the slow transfer;
        // before that it blames the peer for not answering.
        if (begun == AnswerBegun::Yes)
            return fmt::format("{} from {} took too long. Try again later.", fetched, peer);
        if (what)
            return fmt::format(
                "{} did not arrive: {} took too long to answer. Try again later.", *what, peer);
        return fmt::format("{} took too long to answer. Try again later.", peer);
    // Offline shares the texts below the switch. A kind added without its own case would end up
    // there too and be reported as a connection problem.
    case FailureKind::Offline:
        break;
    }
    if (begun == AnswerBegun::Yes)
        return fmt::format("{} from {} was cut off. Check your connection and try again.", fetched, peer);
    if (what)
        return fmt::format(
            "{} could not be loaded: {} could not be reached. Check your internet connection.", *what, peer);
    return fmt::format("{} could not be reached. Check your internet connection.", peer);
}

std::string refusal_text(std::string_view peer, int status, std::optional<std::string_view> what)
{
    if (what)
        return fmt::format("{} was refused by {} ({}).", *what, peer, status);
    return fmt::format("{} refused the download ({}).", peer, status);
}

} // namespace quv::util::http
