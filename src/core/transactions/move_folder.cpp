/*
 * Moves a folder with one flagged rename and turns the error number it gives back into a Status.
 * Both overloads end in the same translation, so a failure reads alike whether or not a callback
 * was told of a reservation.
 */
#include "core/transactions/move_folder.h"

#include <cerrno>

#include <fmt/format.h>

#include "core/files/full_disk.h"
#include "core/files/os_error.h"
#include "core/files/refused_write.h"

namespace quv::core {

namespace {

Status told_in_our_words(const std::filesystem::path& from, const std::filesystem::path& to, int error)
{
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

} // namespace

Status move_folder(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return told_in_our_words(from, to, rename_unless_taken(from, to));
}

Status move_folder(const std::filesystem::path& from, const std::filesystem::path& to,
    const std::function<Status(const Reservation&)>& reserved)
{
    Status noted;
    int error = rename_unless_taken(from, to, [&](const Reservation& made) {
        noted = reserved(made);
        return noted.has_value();
    });
    // A refusal by the callback stops the rename, so it has to be returned before the error number
    // is put into words. When no reservation was made, `noted` still holds the success it started
    // with.
    QUV_TRY(std::move(noted));
    return told_in_our_words(from, to, error);
}

} // namespace quv::core
