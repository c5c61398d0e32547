#pragma once

// Lets test assertions print an HTTP failure when a result was expected.

#include <ostream>

#include "util/http/message.h"

namespace quv::util::http {

inline std::ostream& operator<<(std::ostream& out, const Failure& failure)
{
    const char* kind = failure.kind == FailureKind::Timeout ? "timeout"
        : failure.kind == FailureKind::Offline              ? "offline"
                                                            : "stopped";
    return out << kind << ": " << failure.message;
}

} // namespace quv::util::http
