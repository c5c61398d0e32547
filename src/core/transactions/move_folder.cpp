#include "core/transactions/move_folder.h"

#include <cerrno>

#include <fmt/format.h>

#include "core/files/flagged_rename.h"
#include "core/files/full_disk.h"
#include "core/files/os_error.h"
#include "core/files/refused_write.h"

namespace quv::core {

Status move_folder(const std::filesystem::path& from, const std::filesystem::path& to)
{
    int error = rename_unless_taken(from, to);
    if (error == 0)
        return {};
    if (error == EEXIST)
        return fail("Hedef klasörde aynı adla bir klasör var. Dosyalar korundu.");
    if (auto why = no_room(error))
        return fail(no_room_text(to.parent_path(), *why));
    if (auto refused = refusal_of_move(error, from, to))
        return fail(refusal_text(*refused));
    return fail(fmt::format(
        "{} klasörü {} konumuna taşınamadı ({}).", from.string(), to.string(), os_error_name(error)));
}

} // namespace quv::core
