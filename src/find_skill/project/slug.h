#pragma once

#include <string>
#include <string_view>

namespace quv::find_skill::project {

// A name as the finder compares installed things: ASCII letters lower-cased,
// ASCII letters, digits and "/" kept, every other character one "-", and "-"
// taken off both ends ("My_Skill" gives "my-skill").
[[nodiscard]] std::string name_slug(std::string_view name);

} // namespace quv::find_skill::project
