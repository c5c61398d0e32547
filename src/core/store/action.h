#pragma once

#include <optional>
#include <string_view>

#include "util/json/cursor.h"
#include "util/json/write.h"
#include "util/result/result.h"

namespace quv::core {

// What a change did to an install, as recorded in a change and its history
// entry.
enum class Action {
    install,
    remove,
    disable,
    enable,
};

// "install", "remove", "disable" or "enable".
[[nodiscard]] std::string_view action_word(Action action);
[[nodiscard]] std::optional<Action> action_from_word(std::string_view word);

[[nodiscard]] Status read_value(util::json::Value& value, Action& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, Action action);

} // namespace quv::core
