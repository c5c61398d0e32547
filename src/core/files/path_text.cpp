/*
 * Hands out a path's native bytes unchanged, failing rather than replacing any invalid UTF-8.
 */
#include "core/files/path_text.h"

#include "util/text/utf8.h"

namespace quv::core {

Result<std::string> path_text(const std::filesystem::path& path)
{
    if (!util::text::is_valid_utf8(path.native()))
        return fail("path contains invalid UTF-8 characters");
    return path.native();
}

} // namespace quv::core
