/*
 * Checks repository names, file paths and revisions before they are built into addresses, and
 * reads the folder and revision from an item's install recipe. The checks work on bytes and change
 * nothing. The two recipe readers share one lookup that treats missing and wrongly typed values
 * alike.
 */
#include "source/reader/paths.h"

#include <algorithm>
#include <ranges>

namespace quv::source {

namespace {

// Counted in bytes, so a path with non-ASCII letters reaches it with fewer characters.
constexpr std::size_t longest_path = 1'024;

bool repo_character(char character)
{
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z')
        || (character >= '0' && character <= '9') || character == '.' || character == '_' || character == '-';
}

bool valid_repo_part(std::string_view part)
{
    return !part.empty() && part != "." && part != ".." && std::ranges::all_of(part, repo_character);
}

// Paths come from valid UTF-8 text, where U+0080 to U+009F are C2 80 to C2 9F.
bool refused_characters(std::string_view path)
{
    for (std::size_t index = 0; index < path.size(); ++index) {
        // Plain `char` may be signed; without the cast, bytes from 0x80 up could be negative and
        // be refused as control characters.
        auto byte = static_cast<unsigned char>(path[index]);
        if (byte < 0x20 || byte == 0x7F
            || std::string_view("#%:?\\").find(char(byte)) != std::string_view::npos)
            return true;
        if (byte == 0xC2 && index + 1 < path.size()) {
            auto next = static_cast<unsigned char>(path[index + 1]);
            if (next >= 0x80 && next <= 0x9F)
                return true;
        }
    }
    return false;
}

std::optional<std::string> recipe_text(const core::Item& item, const char* key)
{
    if (!item.install)
        return std::nullopt;
    const auto& recipe = *item.install;
    if (!recipe.is_object())
        return std::nullopt;
    auto found = recipe.find(key);
    if (found == recipe.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

} // namespace

bool valid_repo(std::string_view repo)
{
    // Splitting at the first slash is enough: `a/b/c` leaves `b/c` as the second part, and a slash
    // is not a repository character.
    auto slash = repo.find('/');
    if (slash == std::string_view::npos)
        return false;
    return valid_repo_part(repo.substr(0, slash)) && valid_repo_part(repo.substr(slash + 1));
}

Status valid_path(std::string_view path)
{
    if (path.size() > longest_path || refused_characters(path))
        return fail("Geçersiz kaynak dosya yolu.");
    // The empty path stands for the repository's root and is valid.
    if (path.empty())
        return {};
    for (auto segment : path | std::views::split('/')) {
        std::string_view text(segment.begin(), segment.end());
        // An empty segment comes from a leading, trailing or doubled slash, so `/a`, `a/` and
        // `a//b` all fail.
        if (text.empty() || text == "." || text == "..")
            return fail("Geçersiz kaynak dosya yolu.");
    }
    return {};
}

bool inside_folder(std::string_view folder, std::string_view path)
{
    if (folder.empty() || path == folder)
        return true;
    // The slash after the prefix is what counts: for the folder `docs`, `docs/a.md` is inside and
    // `docs2/a.md` is not. The length test comes first so that the index stays in range.
    return path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/';
}

// Only a full SHA-1 commit hash in hex passes; a branch name or a shortened hash does not.
bool is_revision(std::string_view text)
{
    return text.size() == 40 && std::ranges::all_of(text, [](char character) {
        return (character >= '0' && character <= '9') || (character >= 'a' && character <= 'f')
            || (character >= 'A' && character <= 'F');
    });
}

// Strips slashes at both ends only: in `/skills/pdf/` the first other character is at 1 and the
// last at 10, giving the ten characters `skills/pdf`. A missing directory or one of slashes alone
// gives an empty text, which `inside_folder` takes as the whole repository. The result has not
// been through `valid_path`.
std::string skill_root(const core::Item& item)
{
    std::string directory = recipe_text(item, "directory").value_or("");
    auto first = directory.find_first_not_of('/');
    if (first == std::string::npos)
        return {};
    auto last = directory.find_last_not_of('/');
    return directory.substr(first, last - first + 1);
}

std::optional<std::string> pinned_revision(const core::Item& item)
{
    auto revision = recipe_text(item, "revision");
    // A revision that is not a full hash is treated like a missing one, so the caller cannot tell
    // them apart.
    if (!revision || !is_revision(*revision))
        return std::nullopt;
    return revision;
}

} // namespace quv::source
