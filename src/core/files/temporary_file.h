#pragma once

// The temporary file that a replacement is prepared in: created new beside
// its target under a name of this program's pattern (".tmp" and six ASCII
// letters or digits), owner-only and owned as its folder is (`take_folder_owner`),
// filled and flushed to the device before it takes the target's place.

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "util/result/result.h"

namespace quv::core {

// An open temporary file that removes itself unless it was persisted.
class TemporaryFile {
public:
    TemporaryFile(int fd, std::filesystem::path path);
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile();

    // Creates one under a free name in `folder`, exclusively, with mode 0600
    // before the process's file-creation mask, owned as `take_folder_owner`
    // tells. A device without room left, or a folder that refuses the new
    // file, is told as `worded_failure` of the folder; any other failure as
    // the system's text at the temporary's path.
    [[nodiscard]] static Result<std::unique_ptr<TemporaryFile>> create(const std::filesystem::path& folder);
    // The same under the name `path` (of `temporary_name_in`), for a caller
    // that records the name before the file is made; a null pointer when the
    // name is taken.
    [[nodiscard]] static Result<std::unique_ptr<TemporaryFile>> create_at(const std::filesystem::path& path);

    int fd() const { return m_fd; }
    const std::filesystem::path& path() const { return m_path; }
    // From now on the name no longer holds this file (it was renamed away),
    // so it is never removed on the way out.
    void set_persisted() { m_persisted = true; }

    // Writes all the bytes, then flushes them to the device. A failed write
    // names the temporary's path; a device without room left is told as
    // `no_room_text` of the temporary's folder.
    [[nodiscard]] Status fill(std::string_view bytes) const;
    // The same with the bytes given as pieces, written in order.
    [[nodiscard]] Status fill(std::span<const std::string_view> pieces) const;

private:
    int m_fd;
    std::filesystem::path m_path;
    bool m_persisted { false };
};

// Writes the pieces in order to the open new file at `path`, as `write_all`
// does. A failure names the path; a device without room left is told as
// `no_room_text` of the file's folder.
[[nodiscard]] Status write_new(
    int fd, const std::filesystem::path& path, std::span<const std::string_view> pieces);

// The folder that holds `target` and its temporary file, with its missing
// ancestors made by `make_folders`, once the target passed the path rules: "Geçersiz hedef."
// for a path without a parent, the symbolic-link refusal of `refuse_symlinks`.
[[nodiscard]] Result<std::filesystem::path> folder_for(const std::filesystem::path& target);

// A name of the temporary pattern in `folder`, drawn at random; it may be taken.
[[nodiscard]] std::filesystem::path temporary_name_in(const std::filesystem::path& folder);
// Names drawn beside a file that is someone else's (for its new file, or to
// move a file aside) before one is found free: far more than a folder that
// is not crowded with such names ever takes.
inline constexpr int max_name_draws = 16;
// Whether a file name follows the temporary pattern.
[[nodiscard]] bool is_temporary_name(std::string_view name);

// Makes a rename in `folder` durable. What the rename made visible is already
// complete, so a failure here cannot be undone and is not reported.
void flush_folder(const std::filesystem::path& folder);

// "<error> at path \"<path>\"": how a failure on a temporary file is told.
[[nodiscard]] std::string at_path(const std::string& error, const std::filesystem::path& path);

// How a failed rename that puts the temporary file at `temporary` in place
// at `target` is told: `worded_failure` of its folder and the target when
// there was no room left (a quota may charge a rename) or the rename was
// refused (the folder or the target's immutable mark), else "failed to
// persist temporary file: " and the system's text.
[[nodiscard]] std::string persist_failure_text(
    const std::filesystem::path& temporary, const std::filesystem::path& target, int error_number);

// Test seam: answers the error number with which a step fails, or none to go
// on: the making of a new file or folder at a path (`FillStep::made`), and,
// once the bytes are in the temporary file at a path, their write
// (`FillStep::written`, as a write that fails part way), their flush
// (`FillStep::flush`), the rename of the file at a path into its place
// (`FillStep::renamed`), and the removal of a file of this program's that a
// change cut short left at a path (`FillStep::removed`); the door for
// renames also asks it once a hard link gave the file at a path its new name
// (`FillStep::linked`). Unset in the application.
enum class FillStep { made, written, flush, renamed, linked, removed };
using FillFault = std::function<std::optional<int>(const std::filesystem::path& path, FillStep step)>;
void set_fill_fault(FillFault fault);
// What the seam answers for a step at a path; none while it is unset.
[[nodiscard]] std::optional<int> injected_fault(const std::filesystem::path& path, FillStep step);

// Runs `make`, a system call that makes a file or folder at `path` and
// answers -1 with `errno` set when it fails, unless the seam fails the making
// first, as the call would.
template<typename Make> auto make_at(const std::filesystem::path& path, Make make)
{
    if (auto error = injected_fault(path, FillStep::made)) {
        errno = *error;
        return decltype(make())(-1);
    }
    return make();
}

} // namespace quv::core
