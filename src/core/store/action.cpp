/*
 * Converts an action to its word and back through one table, so that what the JSON writer puts out
 * is what the reader accepts.
 */
#include "core/store/action.h"

#include <array>
#include <string>
#include <utility>

#include <fmt/format.h>

namespace quv::core {

namespace {

constexpr std::array<std::pair<Action, std::string_view>, 4> words = { {
    { Action::install, "install" },
    { Action::remove, "remove" },
    { Action::disable, "disable" },
    { Action::enable, "enable" },
} };

} // namespace

std::string_view action_word(Action action)
{
    for (auto [known, word] : words) {
        if (known == action)
            return word;
    }
    // Reached only by a value outside the table; the writer would then put out an empty text,
    // which the reader refuses.
    return {};
}

std::optional<Action> action_from_word(std::string_view word)
{
    for (auto [action, known] : words) {
        if (known == word)
            return action;
    }
    return std::nullopt;
}

Status read_value(util::json::Value& value, Action& out, util::json::Cursor& cursor)
{
    std::string_view word;
    if (value.get_string().get(word))
        return fail(cursor.invalid_type(value, "enum Action"));
    auto action = action_from_word(word);
    if (!action) {
        // The words are spelled out again here: an action added to the table has to be added to
        // this text as well.
        return fail(cursor.after_consumed(fmt::format(
            "unknown variant `{}`, expected one of `install`, `remove`, `disable`, `enable`", word)));
    }
    out = *action;
    return {};
}

void write_value(util::json::Ordered& out, Action action)
{
    out = std::string(action_word(action));
}

} // namespace quv::core
