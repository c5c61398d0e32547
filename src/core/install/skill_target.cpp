#include "core/install/skill_target.h"

#include "core/files/path_rules.h"
#include "core/transactions/left_folders.h"

namespace quv::core {

namespace {

constexpr const char* name_taken = "Bu isimde bir skill zaten var. Mevcut dosyalar korundu.";

// Anything at the path refuses the name: an empty folder in words of its
// own, since the person may remove it and try again.
Status name_free(const std::filesystem::path& path)
{
    std::error_code error;
    if (std::filesystem::status(path, error).type() == std::filesystem::file_type::not_found)
        return {};
    if (transactions::is_empty_folder(path))
        return fail(transactions::empty_folder_text(path));
    return fail(name_taken);
}

} // namespace

Result<std::filesystem::path> skill_target(const Agent& agent, std::string_view name)
{
    auto target = agent.skills / std::filesystem::path(name);
    QUV_TRY(refuse_symlinks(target));
    QUV_TRY(name_free(target));
    if (agent.id == "codex")
        QUV_TRY(name_free(agent.root / "skills" / std::filesystem::path(name)));
    return target;
}

} // namespace quv::core
