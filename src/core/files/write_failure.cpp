/*
 * Chooses the words for a failed folder change, asking first whether room ran out, then whether
 * the change was refused, and leaving the rest to the system's text.
 */
#include "core/files/write_failure.h"

#include <cerrno>

#include "core/files/full_disk.h"
#include "core/files/os_error.h"
#include "core/files/refused_write.h"

namespace quv::core {

std::optional<std::string> worded_failure(
    const std::filesystem::path& folder, int error_number, const std::filesystem::path& entry)
{
    if (auto why = no_room(error_number))
        return no_room_text(folder, *why);
    if (auto refused = refusal_in(folder, error_number, entry))
        return refusal_text(*refused);
    return std::nullopt;
}

std::string failure_in(
    const std::filesystem::path& folder, int error_number, const std::filesystem::path& entry)
{
    return worded_failure(folder, error_number, entry).value_or(os_error_text(error_number));
}

// The number is lost by now, so the text is compared with the system's text for each number worth
// rewording. A match goes through the numbered overload; other text comes back as it was.
std::string failure_in(const std::filesystem::path& folder, const std::string& error)
{
    for (int error_number : { ENOSPC, EDQUOT, EACCES, EPERM, EROFS }) {
        if (error == os_error_text(error_number))
            return failure_in(folder, error_number);
    }
    return error;
}

} // namespace quv::core
