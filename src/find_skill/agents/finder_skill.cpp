/*
 * Puts a fetched skill file into the project's skills folder for an agent and takes it out again.
 * The marker at the end of the file is the only sign that a copy is ours: an existing file is
 * replaced or deleted only when it ends with it. finder_skill_for gives the path,
 * install_finder_skill notes the folders its write will create, and remove_finder_skill needs that
 * same object to undo both.
 */
#include "find_skill/agents/finder_skill.h"

#include <array>
#include <system_error>

#include "core/created/paths.h"
#include "core/created/registry.h"
#include "core/files/path_rules.h"
#include "core/files/write_atomic.h"
#include "find_skill/needs/query.h"
#include "find_skill/project/bounded_file.h"
#include "util/text/unicode.h"
#include "util/text/utf8.h"

namespace quv::find_skill::agents {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view folder_name = "quv-find";
// Larger than fetched_bytes plus the marker, so that a copy of ours can be read back to its end,
// where the marker is.
constexpr std::size_t existing_bytes = 64 * 1024;
constexpr std::size_t fetched_bytes = 48 * 1024;

// A link that leads nowhere counts as existing too.
bool exists_without_following(const fs::path& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// Another copy the agent would load besides ours.
bool visible_elsewhere(const Placement& placement, const fs::path& target_folder)
{
    std::array<fs::path, 3> folders = { placement.project / ".agents" / "skills",
        placement.home / ".agents" / "skills", placement.home / skills_folder_name(placement.agent) };
    // For codex the first folder is the target itself. Without the comparison, a copy of ours left
    // there would count as another one and block the install.
    for (const auto& folder : folders)
        if (!core::created::same_path(folder, target_folder)
            && exists_without_following(folder / folder_name))
            return true;
    return false;
}

std::optional<std::string> fetch_skill(const util::http::Client& client, std::string_view site)
{
    auto url = finder_url(site, "/find/SKILL.md");
    if (!url)
        return std::nullopt;
    auto response = client.send({ .method = util::http::Method::Get, .url = *url });
    if (!response || response->status < 200 || response->status > 299)
        return std::nullopt;
    auto body = response_bytes(*response, fetched_bytes);
    if (!body || !util::text::is_valid_utf8(*body))
        return std::nullopt;
    return body;
}

bool front_matter_names_us(std::string_view front_matter)
{
    while (!front_matter.empty()) {
        auto end = front_matter.find('\n');
        auto line = front_matter.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // The whole trimmed line must match, so "name: quv-find-2" or a name in quotes does not
        // count.
        if (util::text::trim(line) == "name: quv-find")
            return true;
        if (end == std::string_view::npos)
            break;
        front_matter.remove_prefix(end + 1);
    }
    return false;
}

} // namespace

// Copies from earlier runs are known by this exact text. If it changes, they pass for the user's
// own and stay.
const std::string_view finder_skill_marker = "\n<!-- Installed by the QUV skills desktop app. -->\n";

fs::path skills_folder_name(std::string_view agent)
{
    if (agent == "qwen")
        return fs::path(".qwen") / "skills";
    if (agent == "claude")
        return fs::path(".claude") / "skills";
    return fs::path(".agents") / "skills";
}

FinderSkill finder_skill_for(const Placement& placement)
{
    return { placement.project / skills_folder_name(placement.agent) / folder_name / "SKILL.md", {} };
}

bool valid_finder_skill(std::string_view text)
{
    if (!text.starts_with("---\n"))
        return false;
    auto rest = text.substr(4);
    // The front matter ends before the next line that starts with three dashes. When "name:
    // quv-find" is its only line, end is 14. With no line in between nothing is found, and the
    // text is refused.
    auto end = rest.find("\n---");
    if (end == std::string_view::npos || !front_matter_names_us(rest.substr(0, end)))
        return false;
    return text.find("QUV find") != std::string_view::npos && text.find("quv_find") != std::string_view::npos;
}

bool install_finder_skill(
    FinderSkill& skill, const Placement& placement, const util::http::Client& client, std::string_view site)
{
    auto folder = skill.file.parent_path();
    if (visible_elsewhere(placement, folder.parent_path()) || !core::refuse_symlinks(skill.file))
        return false;
    auto existing = read_bounded(skill.file, existing_bytes);
    // A quv-find folder without a marked SKILL.md is the user's, even when it is empty. A marked
    // file is left from an earlier run and may be replaced.
    if (exists_without_following(folder) && !(existing && existing->ends_with(finder_skill_marker)))
        return false;
    auto fetched = fetch_skill(client, site);
    if (!fetched || !valid_finder_skill(*fetched))
        return false;
    if (existing && existing->ends_with(finder_skill_marker)
        && existing->substr(0, existing->size() - finder_skill_marker.size()) == *fetched)
        return true;
    // Must come before the write, which creates these folders; afterwards none would be missing.
    // The list is also set when the write fails, so the removal can still clear what was made.
    skill.created = core::created::missing_dirs(folder);
    return core::write_atomic(skill.file, *fetched + std::string(finder_skill_marker)).has_value();
}

void remove_finder_skill(const FinderSkill& skill)
{
    std::error_code error;
    bool removed = false;
    if (core::refuse_symlinks(skill.file)) {
        auto existing = read_bounded(skill.file, existing_bytes);
        if (existing && existing->ends_with(finder_skill_marker))
            removed = fs::remove(skill.file, error);
    }
    // Folders go only when empty: whatever else is in them stays.
    auto folder = skill.file.parent_path();
    // Tied to the removal of a marked file, so an empty quv-find folder that the user made is left
    // alone.
    if (removed && core::refuse_symlinks(folder))
        fs::remove(folder, error);
    // The order, nearest first, matters: a parent is empty only once the folder inside it is gone.
    // A folder with content makes fs::remove report an error, which is ignored.
    for (const auto& created : skill.created)
        if (core::refuse_symlinks(created))
            fs::remove(created, error);
}

} // namespace quv::find_skill::agents
