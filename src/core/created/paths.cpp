/*
 * Compares paths by their text alone: the disk is not consulted, and `..` is not resolved.
 */
#include "core/created/paths.h"

#include <vector>

namespace quv::core::created {

namespace {

std::vector<std::filesystem::path> components(const std::filesystem::path& path)
{
    std::vector<std::filesystem::path> parts;
    for (const auto& part : path) {
        // Iterating "/a/b/" ends with an empty part for the trailing slash.
        if (!part.empty() && part != ".")
            parts.push_back(part);
    }
    return parts;
}

} // namespace

bool same_path(const std::filesystem::path& a, const std::filesystem::path& b)
{
    return components(a) == components(b);
}

} // namespace quv::core::created
