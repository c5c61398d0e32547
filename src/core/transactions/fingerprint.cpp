/*
 * Tells a missing skill folder (no value) from one that can be hashed, and fails on anything else.
 */
#include "core/transactions/fingerprint.h"

#include "core/archive/tree_hash.h"
#include "core/files/os_error.h"
#include "core/files/path_rules.h"

namespace quv::core {

Result<std::optional<std::string>> skill_fingerprint(const std::filesystem::path& path)
{
    QUV_TRY(refuse_symlinks(path));
    std::error_code error;
    auto status = std::filesystem::symlink_status(path, error);
    // Must come before the check of `error`, which may be set for a missing path as well;
    // otherwise a missing folder would be reported as a failure.
    if (status.type() == std::filesystem::file_type::not_found)
        return std::optional<std::string>();
    if (error)
        return fail(os_error_text(error));
    if (status.type() != std::filesystem::file_type::directory)
        return fail("Expected a skill directory. Existing files were preserved.");
    return std::optional<std::string>(QUV_TRY(tree_hash(path)));
}

} // namespace quv::core
