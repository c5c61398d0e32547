/*
 * Looks for a command's file through an ordered list of folders and stops at the first hit. One
 * FolderSearch serves two passes: the process PATH alone, then the login shell's PATH with the
 * package-manager, per-user and nvm folders, where folders tried in the first pass are skipped.
 * Only when both passes fail are the known application bundles tried.
 */
#include "core/locate/command_path.h"

#include <array>
#include <set>
#include <string>
#include <vector>

#include "core/files/file_status.h"
#include "core/locate/nvm_versions.h"

namespace quv::core::locate {

namespace {

constexpr std::array<std::string_view, 3> package_manager_folders
    = { "/opt/homebrew/bin", "/usr/local/bin", "/opt/local/bin" };
// Relative to the home folder; command_path joins them to it.
constexpr std::array<std::string_view, 9> home_tool_folders = { ".local/bin", ".claude/local",
    ".opencode/bin", ".bun/bin", ".volta/bin", ".npm-global/bin", "Library/pnpm", ".cargo/bin", ".deno/bin" };

// The command is the name asked for; names are the file names to try for it, in order, since a
// bundle may hold it under another name.
struct Bundle {
    std::string_view command;
    std::string_view bundle;
    std::vector<std::string_view> names;
};

// Desktop applications that ship their command inside the application folder
// rather than on any PATH.
const std::array<Bundle, 2>& bundles()
{
    static const std::array<Bundle, 2> table
        = { Bundle { "agy", "Antigravity.app", { "agy", "antigravity" } },
              Bundle { "cursor", "Cursor.app", { "cursor" } } };
    return table;
}

void append_split(std::vector<std::string>& folders, std::string_view text)
{
    // Empty entries are kept: "/a::/b" gives "/a", "" and "/b". The search drops them later as not
    // absolute, so they never stand for the current folder as they would in a shell.
    while (true) {
        auto colon = text.find(':');
        folders.emplace_back(text.substr(0, colon));
        if (colon == std::string_view::npos)
            return;
        text.remove_prefix(colon + 1);
    }
}

// Two spellings of one folder ("/usr/bin" and "/usr/bin/", "/usr//bin",
// "/usr/./bin") give the same key.
std::string folder_key(std::string_view folder)
{
    // The key is purely textual: ".." and symbolic links are not resolved, so such spellings are
    // searched separately, at the cost of one more lookup. The root folder gives an empty key.
    std::string key;
    while (!folder.empty()) {
        auto slash = folder.find('/');
        auto part = folder.substr(0, slash);
        if (!part.empty() && part != ".") {
            key.push_back('/');
            key.append(part);
        }
        if (slash == std::string_view::npos)
            break;
        folder.remove_prefix(slash + 1);
    }
    return key;
}

// The search folders in order, each spelling of a folder searched once;
// relative entries are never searched.
class FolderSearch {
public:
    explicit FolderSearch(std::string_view command)
        : m_command(command)
    {
    }

    std::optional<std::filesystem::path> first_in(std::vector<std::string> candidates)
    {
        for (auto& candidate : candidates) {
            // The test for an absolute path comes first because the key loses that difference:
            // "usr/bin" also has the key "/usr/bin" and, once inserted, would keep the real folder
            // from being searched.
            if (!candidate.starts_with('/') || !m_seen.insert(folder_key(candidate)).second)
                continue;
            auto path = std::filesystem::path(std::move(candidate)) / m_command;
            if (regular_file_at(path))
                return path;
        }
        return std::nullopt;
    }

private:
    // Only a view: the command's text must outlive the search.
    std::string_view m_command;
    std::set<std::string> m_seen;
};

std::optional<std::filesystem::path> bundled_command(
    const std::filesystem::path& home, std::string_view command)
{
    for (const auto& bundle : bundles()) {
        if (bundle.command != command)
            continue;
        // For "agy" this tries Antigravity.app under /Applications with the file agy, then
        // antigravity, and after that both again under the home folder's Applications.
        for (const auto& applications : { std::filesystem::path("/Applications"), home / "Applications" }) {
            for (auto name : bundle.names) {
                auto candidate = applications / bundle.bundle / "Contents/Resources/app/bin" / name;
                if (regular_file_at(candidate))
                    return candidate;
            }
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::filesystem::path> command_path(const std::filesystem::path& home, std::string_view command,
    const Environment& environment, LoginShellPath& login_path)
{
    FolderSearch search(command);
    std::vector<std::string> process_path;
    if (auto path = environment.get("PATH"))
        append_split(process_path, *path);
    // The process PATH comes first, so a command found there needs no login
    // shell: it can take seconds to start.
    if (auto found = search.first_in(std::move(process_path)))
        return found;
    const auto& login = login_path.folders();
    // Copied because first_in consumes its list, while the login folders stay shared with later
    // callers.
    std::vector<std::string> rest(login.begin(), login.end());
    rest.insert(rest.end(), package_manager_folders.begin(), package_manager_folders.end());
    for (auto folder : home_tool_folders)
        rest.push_back((home / folder).string());
    for (const auto& folder : nvm_versions(home))
        rest.push_back(folder.string());
    if (auto found = search.first_in(std::move(rest)))
        return found;
    return bundled_command(home, command);
}

} // namespace quv::core::locate
