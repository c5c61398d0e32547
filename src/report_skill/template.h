#pragma once

// The text of the report skill, `quv-report/SKILL.md`, and the marker that
// tells the application's own copies from anyone else's.

#include <string_view>

namespace quv::report_skill {

// Every copy the application writes contains this; a SKILL.md that contains
// it counts as ours.
inline constexpr std::string_view installed_marker = "quv.benchmark-result/1 · installed by QUV skills";

// "{{INBOX}}" stands for the inbox folder; see `render`.
extern const std::string_view skill_template;

inline constexpr std::string_view skill_folder_name = "quv-report";
inline constexpr std::string_view skill_file_name = "SKILL.md";

} // namespace quv::report_skill
