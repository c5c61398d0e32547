#pragma once

// The finder skill `quv-find`: fetched from the site, checked, and placed in
// the project's skills folder for the agent for one run, so that the prompt
// can be the two words "QUV find". A copy ends with the marker; anything
// else at that place is the user's and is never touched.
//
// The copy does not stay: after the run it is removed with the folders its
// write created, since later runs of the agent with full permissions would
// otherwise load it in that project.

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "util/http/client.h"

namespace quv::find_skill::agents {

// A line feed, the comment and a line feed.
extern const std::string_view finder_skill_marker;

// The skills folder an agent reads below a project or the home folder.
[[nodiscard]] std::filesystem::path skills_folder_name(std::string_view agent);

// Where the finder skill goes for a run, and what its write created.
struct FinderSkill {
    std::filesystem::path file; // <project>/<skills folder>/quv-find/SKILL.md
    // Folders that did not exist before the write, nearest first.
    std::vector<std::filesystem::path> created;
};

struct Placement {
    std::filesystem::path project;
    std::filesystem::path home;
    std::string_view agent;
};

// The place for this run (nothing is written yet).
[[nodiscard]] FinderSkill finder_skill_for(const Placement& placement);

// Places the skill unless another visible copy or a user's own stands in
// the way; false when it is not in place for whatever reason.
[[nodiscard]] bool install_finder_skill(
    FinderSkill& skill, const Placement& placement, const util::http::Client& client, std::string_view site);

// Removes a copy of ours (it ends with the marker and no link lies on its
// path), then `quv-find` and the created folders that are empty.
void remove_finder_skill(const FinderSkill& skill);

// The site's text as a finder skill: front matter naming quv-find, and the
// words the prompt and the answer use.
[[nodiscard]] bool valid_finder_skill(std::string_view text);

} // namespace quv::find_skill::agents
