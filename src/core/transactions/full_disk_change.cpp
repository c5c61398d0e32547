#include "core/transactions/full_disk_change.h"

#include <fmt/format.h>

#include "core/files/full_disk.h"

namespace quv::core::transactions {

namespace {

// The folder whose full disk a failure tells, as `full_disk_text` makes it.
std::optional<std::filesystem::path> full_folder(std::string_view error)
{
    auto folder = full_disk_folder(error);
    if (!folder || !folder->is_absolute())
        return std::nullopt;
    return folder;
}

} // namespace

Status told_file_unchanged(Status status, const std::filesystem::path& file)
{
    if (status)
        return status;
    auto folder = full_folder(status.error());
    if (!folder)
        return status;
    return fail(fmt::format("{} klasörünün bulunduğu diskte yer kalmadı. {} ayar dosyasına dokunulmadı.",
        folder->string(), file.string()));
}

std::string record_waits_text(const std::string& save_error, const std::filesystem::path& changed)
{
    if (auto folder = full_folder(save_error)) {
        return fmt::format("{} klasörünün bulunduğu diskte yer kalmadı. {} değiştirildi; QUV skills kurulum "
                           "kaydını diskte yer açılınca yazacak.",
            folder->string(), changed.string());
    }
    return "Agent changes were saved. QUV will recover the installation record when storage is writable: "
        + save_error;
}

} // namespace quv::core::transactions
