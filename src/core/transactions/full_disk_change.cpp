#include "core/transactions/full_disk_change.h"

#include <fmt/format.h>

#include "core/files/full_disk.h"

namespace quv::core::transactions {

Status told_file_unchanged(Status status, const std::filesystem::path& file)
{
    if (status)
        return status;
    auto folder = full_disk_folder(status.error());
    if (!folder || !folder->is_absolute())
        return status;
    return fail(fmt::format("{} klasörünün bulunduğu diskte yer kalmadı. {} ayar dosyasına dokunulmadı.",
        folder->string(), file.string()));
}

} // namespace quv::core::transactions
