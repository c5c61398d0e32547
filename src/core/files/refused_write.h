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
// the folder's disk is mounted read-only; or one of the first two, where
// the file system does not tell the mark (FUSE file systems such as bindfs
// and sshfs, NFS) and the folder's permission does not tell either.
enum class Refused { permission, immutable, read_only_disk, permission_or_immutable };

struct Refusal {
    Refused why;
    // The folder the process may not write in or whose disk is read-only, or
    // the file or folder that carries the immutable mark; the folder, for a
    // cause not told.
    std::filesystem::path place;
    // For a cause not told, the file in that folder that may carry the mark
    // too, where one stands there; empty otherwise.
    std::filesystem::path file {};
};

// Why the system refused, with `error_number`, a change in `folder` (making,
// renaming or removing an entry there; `entry` names one that may exist: a
// file to replace, move or remove). EROFS: the folder's disk is read-only.
// EACCES or EPERM: `entry`, else the folder, carries the immutable mark
// (FS_IMMUTABLE_FL); else the process may not write in the folder, where
// the marks could be read or the folder's permission bars the process;
// else either, which cannot be told. None for any other error.
[[nodiscard]] std::optional<Refusal> refusal_in(
    const std::filesystem::path& folder, int error_number, const std::filesystem::path& entry = {});

// The same for the move of `from` to `to`, which changes both their folders:
// the folder the refusal stands in is the one whose entry or itself carries
// the mark, else the one the process may not write in, else that of `to`.
[[nodiscard]] std::optional<Refusal> refusal_of_move(
    int error_number, const std::filesystem::path& from, const std::filesystem::path& to);

// "QUV skills <folder> klasörüne yazamıyor: klasöre yazma izni yok. Klasörü
// QUV skills'i çalıştıran kullanıcı için yazılabilir yap, sonra tekrar
// dene." for a permission; "<place> değiştirilemez olarak işaretli
// (immutable), QUV skills ona dokunamıyor. İşareti kaldır (sudo chattr -i),
// sonra tekrar dene." for an immutable mark; "<folder> klasörünün bulunduğu
// diske yazılamıyor (salt okunur bağlı). Diski yazılabilir olarak bağla,
// sonra tekrar dene." for a read-only disk. For a cause not told, both causes
// and both ways out, naming the file where there is one:
// "QUV skills, <folder> klasöründeki <file name> dosyasını değiştiremiyor ve
// dosya sistemi nedenini söylemiyor: ya klasöre yazma izni yok ya da dosya
// veya klasör değiştirilemez olarak işaretli (immutable). Klasörü QUV
// skills'i çalıştıran kullanıcı için yazılabilir yap ya da dosyanın ve
// klasörün işaretini kaldır (sudo chattr -i), sonra tekrar dene.", else
// "QUV skills <folder> klasörüne yazamıyor ve dosya sistemi nedenini
// söylemiyor: ya klasöre yazma izni yok ya da klasör değiştirilemez olarak
// işaretli (immutable). Klasörü QUV skills'i çalıştıran kullanıcı için
// yazılabilir yap ya da işaretini kaldır (sudo chattr -i), sonra tekrar
// dene."
[[nodiscard]] std::string refusal_text(const Refusal& refusal);

// Test seam: the immutable mark cannot be read anywhere, as on a FUSE or
// NFS home. Unset in the application.
void set_marks_unreadable(bool unreadable);

} // namespace quv::core
