/*
 * Turns a start failure into the text shown to the user, pairing known Turkish messages with an
 * English line.
 */
#include "shell/startup/start_failure.h"

#include <array>
#include <utility>

#include <fmt/format.h>

namespace quv::shell {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 2> english_lines = { {
    { already_running_text, "QUV skills is already running." },
    { home_missing_text, "QUV skills could not start: the home folder was not found." },
} };

} // namespace

std::string start_failure_lines(std::string_view failure)
{
    // Only an exact match gets both languages; a message with added detail takes the general
    // English prefix below.
    for (const auto& [turkish, english] : english_lines)
        if (failure == turkish)
            return fmt::format("{}\n{}", english, turkish);
    return fmt::format("QUV skills could not start: {}", failure);
}

} // namespace quv::shell
