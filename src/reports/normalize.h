#pragma once

// Turning one line an agent wrote into the inbox into a kept report of fixed
// shape: every member checked against its own rules, everything else
// dropped, nothing an agent writes taken unchecked.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "reports/skill_index.h"
#include "util/crypto/bytes.h"

namespace quv::reports {

inline constexpr std::string_view app_text = "quvskills-desktop/0.8.3";
inline constexpr std::string_view os_text = "linux";
inline constexpr std::size_t max_line_bytes = 65'536;

// 64 lower-case hexadecimal digits: HMAC-SHA-256 of the message.
[[nodiscard]] std::string sign(util::crypto::ByteView key, util::crypto::ByteView message);

// The trimmed text of a model name or version: 1 to 80 bytes of ASCII
// letters, digits and - . / : _ @, no leading "/", no "." or ".." part, and
// not ":/" in second and third place.
[[nodiscard]] std::optional<std::string> label(const nlohmann::json& value);

// At most five skill entries {id, installed_via, loaded_tokens} of a task
// report's skill list, named by reference; `agent` is a canonical agent id
// or "other".
[[nodiscard]] nlohmann::json skills(const nlohmann::json& list, std::string_view agent, const SkillIndex& index);

// The kept report of a parsed line object (whose outcome is valid), as the
// outbox stores it: compact, keys in byte order.
[[nodiscard]] std::string normalized_text(const nlohmann::json& line, std::string_view report_id,
    std::string_view agent, std::int64_t now, const SkillIndex& index);
// The same as a value.
[[nodiscard]] nlohmann::json normalize(const nlohmann::json& line, std::string_view report_id,
    std::string_view agent, std::int64_t now, const SkillIndex& index);

// The line's `outcome` when it is one of the four accepted.
[[nodiscard]] bool valid_outcome(const nlohmann::json& line);

} // namespace quv::reports
