#include "core/install/skill_target.h"

#include "core/files/path_rules.h"

namespace quv::core {

namespace {

constexpr const char* name_taken = "Bu isimde bir skill zaten var. Mevcut dosyalar korundu.";

bool something_at(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::status(path, error).type() != std::filesystem::file_type::not_found;
}

} // namespace

Result<std::filesystem::path> skill_target(const Agent& agent, std::string_view name)
{
    auto target = agent.skills / std::filesystem::path(name);
    QUV_TRY(refuse_symlinks(target));
    if (something_at(target))
        return fail(name_taken);
    if (agent.id == "codex" && something_at(agent.root / "skills" / std::filesystem::path(name)))
        return fail(name_taken);
    return target;
}

} // namespace quv::core
