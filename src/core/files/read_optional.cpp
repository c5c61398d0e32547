#include "core/files/read_optional.h"

#include "core/files/open_regular.h"

namespace quv::core {

Result<std::optional<std::string>> read_optional(const std::filesystem::path& path)
{
    auto file = QUV_TRY(open_regular(path));
    if (!file)
        return std::optional<std::string>();
    return std::optional<std::string>(QUV_TRY(read_whole(*file, path)));
}

} // namespace quv::core
