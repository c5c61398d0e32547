#pragma once

// Names of the folders a skill change works in beside the skill folders: the
// staging folder of an install and the removal folder of a removal. They are
// this application's own and never skills of their own.

#include <cstddef>
#include <string_view>

namespace quv::core {

inline constexpr std::string_view stage_prefix = ".quv-stage-";
inline constexpr std::string_view remove_prefix = ".quv-remove-";
// Letters and digits after `stage_prefix` in the staging folders made now.
inline constexpr std::size_t stage_suffix_length = 6;

// Whether a name in a skills folder is one of these working folders.
[[nodiscard]] constexpr bool is_working_folder_name(std::string_view name)
{
    return name.starts_with(stage_prefix) || name.starts_with(remove_prefix);
}

// Whether the name is exactly one this application gives a staging folder:
// the prefix and six ASCII letters or digits.
[[nodiscard]] constexpr bool is_staging_folder_name(std::string_view name)
{
    if (!name.starts_with(stage_prefix) || name.size() != stage_prefix.size() + stage_suffix_length)
        return false;
    for (char c : name.substr(stage_prefix.size())) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

} // namespace quv::core
