#include "util/http/failure_text.h"

#include <fmt/format.h>

namespace quv::util::http {

std::string failure_text(const Failure& failure, std::string_view peer, AnswerBegun begun)
{
    switch (failure.kind) {
    case FailureKind::Stopped:
        return failure.message;
    case FailureKind::Cancelled:
        return "The download was stopped because QUV skills is closing.";
    case FailureKind::Stalled:
        return fmt::format("The download from {} stalled. Check your connection and try again.", peer);
    case FailureKind::Timeout:
        if (begun == AnswerBegun::Yes)
            return fmt::format("The download from {} took too long. Try again later.", peer);
        return fmt::format("{} took too long to answer. Try again later.", peer);
    case FailureKind::Offline:
        break;
    }
    if (begun == AnswerBegun::Yes)
        return fmt::format("The download from {} was cut off. Check your connection and try again.", peer);
    return fmt::format("{} could not be reached. Check your internet connection.", peer);
}

std::string refusal_text(std::string_view peer, int status)
{
    return fmt::format("{} refused the download ({}).", peer, status);
}

} // namespace quv::util::http
