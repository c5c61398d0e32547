/*
 * Words an out-of-room error as a text that names the folder, and reads folder and reason back out
 * of such a text. Both directions share text_end, so a changed wording stays recognisable as long
 * as neither ending is a suffix of the other.
 */
#include "core/files/full_disk.h"

#include <cerrno>

namespace quv::core {

namespace {

// The folder takes the place of the "{}" that starts each text.
constexpr std::string_view full_disk_template = "{} klasörünün bulunduğu diskte yer kalmadı.";
constexpr std::string_view quota_used_template = "{} klasörünün bulunduğu diskte kotan doldu.";

std::string_view text_end(NoRoom why)
{
    return (why == NoRoom::disk_full ? full_disk_template : quota_used_template).substr(2);
}

} // namespace

std::string no_room_text(const std::filesystem::path& folder, NoRoom why)
{
    return folder.string() + std::string(text_end(why));
}

std::optional<NoRoomFailure> no_room_failure(std::string_view error)
{
    for (auto why : { NoRoom::disk_full, NoRoom::quota_used }) {
        auto end = text_end(why);
        // Strictly longer, so that an ending with no folder before it is not taken for such a
        // failure.
        if (error.size() > end.size() && error.ends_with(end))
            return NoRoomFailure { std::filesystem::path(error.substr(0, error.size() - end.size())), why };
    }
    return std::nullopt;
}

std::optional<NoRoom> no_room(int error_number)
{
    if (error_number == ENOSPC)
        return NoRoom::disk_full;
    if (error_number == EDQUOT)
        return NoRoom::quota_used;
    return std::nullopt;
}

} // namespace quv::core
