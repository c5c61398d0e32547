/*
 * Accepts or refuses the path in an install record by comparing it with the places its agent uses:
 * a skill by its parent folder, any other type by the whole path.
 */
#include "core/transactions/record_paths.h"

#include "core/created/paths.h"
#include "core/files/path_rules.h"
#include "util/text/utf8.h"

namespace quv::core {

Status check_record_paths(const Installed& record, const Agent& agent)
{
    std::filesystem::path path(record.path);
    if (record.type == "skill") {
        std::string name = path.filename().string();
        // A path ending in a slash, such as /a/skills/, has an empty filename and the parent
        // /a/skills, so the parent comparison below would match for the skills folder itself.
        if (name.empty() || !util::text::is_valid_utf8(name))
            return fail("Geçersiz kurulum yolu.");
        QUV_TRY(safe_relative(name));
        auto parent = path.parent_path();
        if (created::same_path(parent, agent.skills)
            || (agent.id == "codex" && created::same_path(parent, agent.root / "skills")))
            return {};
        return fail("Geçersiz kurulum yolu.");
    }
    // For opencode either file name passes, whichever of them agent.config holds now.
    if (created::same_path(path, agent.config)
        || (agent.id == "opencode"
            && (created::same_path(path, agent.root / "opencode.json")
                || created::same_path(path, agent.root / "opencode.jsonc"))))
        return {};
    return fail("Geçersiz yapılandırma yolu.");
}

} // namespace quv::core
