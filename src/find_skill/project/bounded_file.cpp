/*
 * Reads a file through a chain of checks, each of which ends in no text; the UTF-8 check comes
 * last because it needs the whole content.
 */
#include "find_skill/project/bounded_file.h"

#include "core/files/open_regular.h"
#include "core/files/path_rules.h"
#include "util/text/utf8.h"

namespace quv::find_skill {

std::optional<std::string> read_bounded(const std::filesystem::path& path, std::size_t bound)
{
    if (!core::refuse_symlinks(path))
        return std::nullopt;
    auto opened = core::open_regular(path, core::FinalLink::refuse);
    if (!opened || !*opened)
        return std::nullopt;
    auto bytes = core::read_whole(**opened, path, bound);
    if (!bytes || !util::text::is_valid_utf8(*bytes))
        return std::nullopt;
    return std::move(*bytes);
}

} // namespace quv::find_skill
