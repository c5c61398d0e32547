#include "core/files/full_disk.h"

namespace quv::core {

namespace {

// The folder takes the place of the "{}" that starts the text.
constexpr std::string_view full_disk_template = "{} klasörünün bulunduğu diskte yer kalmadı.";
constexpr std::string_view full_disk_end = full_disk_template.substr(2);

} // namespace

std::string full_disk_text(const std::filesystem::path& folder)
{
    return folder.string() + std::string(full_disk_end);
}

std::optional<std::filesystem::path> full_disk_folder(std::string_view error)
{
    if (error.size() <= full_disk_end.size() || !error.ends_with(full_disk_end))
        return std::nullopt;
    return std::filesystem::path(error.substr(0, error.size() - full_disk_end.size()));
}

} // namespace quv::core
