#pragma once

// A change in a folder that the system refused for want of the right to make
// it, told in the words of the window (the page holds them in both
// languages) rather than as the system's English text with the path of a
// temporary file: which folder or file stands in the way, why, and what the
// person can do about it. The person acts on the folder or the file, never
// on a temporary name of this program's.

#include <filesystem>
#include <optional>
#include <string>

namespace quv::core {

// Why a change was refused: the process may not write in the folder, the
// file or folder is marked immutable (only the superuser clears the mark),
// or the folder's disk is mounted read-only.
enum class Refused { permission, immutable, read_only_disk };

struct Refusal {
    Refused why;
    // The folder the process may not write in or whose disk is read-only, or
    // the file or folder that carries the immutable mark.
    std::filesystem::path place;
};

// Why the system refused, with `error_number`, a change in `folder` (making,
// renaming or removing an entry there; `entry` names one that may exist: a
// file to replace, move or remove). EROFS: the folder's disk is read-only.
// EACCES or EPERM: `entry`, else the folder, carries the immutable mark
// (FS_IMMUTABLE_FL); else the process may not write in the folder. None for
// any other error.
[[nodiscard]] std::optional<Refusal> refusal_in(
    const std::filesystem::path& folder, int error_number, const std::filesystem::path& entry = {});

// The same for the move of `from` to `to`, which changes both their folders:
// the folder the refusal stands in is the one whose entry or itself carries
// the mark, else the one the process may not write in, else that of `to`.
[[nodiscard]] std::optional<Refusal> refusal_of_move(
    int error_number, const std::filesystem::path& from, const std::filesystem::path& to);

// "QUV skills <folder> klasörüne yazamıyor: klasöre yazma izni yok. Klasörü
// QUV skills'i çalıştıran kullanıcı için yazılabilir yap, sonra tekrar
// dene." for a
// permission; "<place> değiştirilemez olarak işaretli (immutable), QUV skills
// ona dokunamıyor. İşareti kaldır (sudo chattr -i), sonra tekrar dene." for
// an immutable mark; "<folder> klasörünün bulunduğu diske yazılamıyor (salt okunur bağlı). Diski
// yazılabilir olarak bağla, sonra tekrar dene." for a read-only disk.
[[nodiscard]] std::string refusal_text(const Refusal& refusal);

} // namespace quv::core
