#include "core/files/full_disk.h"

#include <cerrno>

#include "core/files/os_error.h"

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

bool no_room(int error_number)
{
    return error_number == ENOSPC || error_number == EDQUOT;
}

std::string failure_in(const std::filesystem::path& folder, int error_number)
{
    return no_room(error_number) ? full_disk_text(folder) : os_error_text(error_number);
}

std::string failure_in(const std::filesystem::path& folder, const std::string& error)
{
    for (int error_number : { ENOSPC, EDQUOT }) {
        if (error == os_error_text(error_number))
            return full_disk_text(folder);
    }
    return error;
}

} // namespace quv::core
