#pragma once

// The text that asks an agent's tool for the project's needs: the site's,
// when it gives a usable one, else the built-in one.

#include <string>
#include <string_view>

#include "util/http/client.h"

namespace quv::find_skill::ask_prompt {

extern const std::string_view builtin_prompt;

// Never fails: any failure of the site gives the built-in prompt.
[[nodiscard]] std::string fetch(const util::http::Client& client, std::string_view site);

} // namespace quv::find_skill::ask_prompt
