/*
 * Screens names by a short list of allowed characters, so that they can be placed in a request
 * path without escaping, and reads JSON bodies and skill paths for the checks.
 */
#include "pin_check/rules.h"

#include "core/files/path_rules.h"
#include "util/json/read.h"

namespace quv::pin_check {

namespace {

bool ascii_alphanumeric(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool valid_repo_part(std::string_view part)
{
    // As path segments, "." and ".." would lead to a different address.
    if (part.empty() || part == "." || part == "..")
        return false;
    for (char c : part) {
        if (!ascii_alphanumeric(c) && c != '.' && c != '_' && c != '-')
            return false;
    }
    return true;
}

} // namespace

bool valid_repo(std::string_view text)
{
    if (text.size() > 200)
        return false;
    auto slash = text.find('/');
    if (slash == std::string_view::npos)
        return false;
    // The split is at the first slash, so "a/b/c" leaves "b/c" as the second part, which fails on
    // its slash.
    return valid_repo_part(text.substr(0, slash)) && valid_repo_part(text.substr(slash + 1));
}

bool valid_ref(std::string_view text)
{
    // Two dots are refused because "..." separates the two sides of a comparison; "release/2.x"
    // passes.
    if (text.empty() || text.size() > 200 || text.find("..") != std::string_view::npos || text.front() == '/'
        || text.back() == '/')
        return false;
    for (char c : text) {
        if (!ascii_alphanumeric(c) && c != '-' && c != '.' && c != '/' && c != '_')
            return false;
    }
    return true;
}

std::optional<nlohmann::json> json_value(std::string_view body)
{
    auto value = util::json::read_text<nlohmann::json>(body);
    if (!value)
        return std::nullopt;
    return std::move(value).value();
}

std::optional<std::string> skill_directory(std::string_view path)
{
    if (path == "SKILL.md")
        return ".";
    // The slash in the suffix makes "docs/MYSKILL.md" give none, while "skills/pdf/SKILL.md"
    // leaves "skills/pdf" to be tested.
    constexpr std::string_view suffix = "/SKILL.md";
    if (!path.ends_with(suffix))
        return std::nullopt;
    std::string_view folder = path.substr(0, path.size() - suffix.size());
    if (!core::safe_relative(folder))
        return std::nullopt;
    return std::string(folder);
}

} // namespace quv::pin_check
