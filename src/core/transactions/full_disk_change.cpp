/*
 * Rewords the failure of a configuration change when its text names a folder that ran out of room.
 * Both functions read the text through one helper, then choose between the quota and the full-disk
 * wording; a text the helper does not recognise is kept whole. They only build messages and touch
 * no file.
 */
#include "core/transactions/full_disk_change.h"

#include <fmt/format.h>

#include "core/files/full_disk.h"

namespace quv::core::transactions {

namespace {

// What a failure made by `no_room_text` of an absolute folder tells.
std::optional<NoRoomFailure> no_room_in_folder(std::string_view error)
{
    auto failure = no_room_failure(error);
    // A relative folder counts as not recognised, so both callers fall back to the original text.
    if (!failure || !failure->folder.is_absolute())
        return std::nullopt;
    return failure;
}

} // namespace

Status told_file_unchanged(Status status, const std::filesystem::path& file)
{
    // Success has to leave here, since `error()` is read next.
    if (status)
        return status;
    auto failure = no_room_in_folder(status.error());
    if (!failure)
        return status;
    auto folder = failure->folder.string();
    // Only `quota_used` gets the quota wording; any other reason is told as a full disk.
    if (failure->why == NoRoom::quota_used)
        return fail(fmt::format("{} klasörünün bulunduğu diskte kotan doldu. {} ayar dosyasına dokunulmadı.",
            folder, file.string()));
    return fail(fmt::format(
        "{} klasörünün bulunduğu diskte yer kalmadı. {} ayar dosyasına dokunulmadı.", folder, file.string()));
}

std::string record_waits_text(const std::string& save_error, const std::filesystem::path& changed)
{
    if (auto failure = no_room_in_folder(save_error)) {
        auto folder = failure->folder.string();
        if (failure->why == NoRoom::quota_used)
            return fmt::format(
                "{} klasörünün bulunduğu diskte kotan doldu. {} değiştirildi; QUV skills kurulum "
                "kaydını kotanda yer açılınca yazacak.",
                folder, changed.string());
        return fmt::format("{} klasörünün bulunduğu diskte yer kalmadı. {} değiştirildi; QUV skills kurulum "
                           "kaydını diskte yer açılınca yazacak.",
            folder, changed.string());
    }
    return "Agent changes were saved. QUV will recover the installation record when storage is writable: "
        + save_error;
}

} // namespace quv::core::transactions
