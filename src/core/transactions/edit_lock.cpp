/*
 * Serializes edits of an agent file with `flock` on a separate lock file, whose name is derived
 * from the agent file's path. An edit opens the lock file, polls until the lock is its own, and
 * only then reads the agent file. The open descriptor is the lock: it travels with the bytes to
 * the caller, and closing it lets the next edit in. Nothing here deletes a lock file, since a
 * process could then hold the deleted one while another locks its successor.
 */
#include "core/transactions/edit_lock.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/files/folder_owner.h"
#include "core/files/os_error.h"
#include "core/files/read_optional.h"
#include "core/files/temporary_file.h"
#include "core/files/write_failure.h"
#include "util/crypto/digest.h"

namespace quv::core::transactions {

namespace {

constexpr auto retry_interval = std::chrono::milliseconds(10);
// With 10 ms between tries, 1000 tries make 999 pauses: about ten seconds of waiting.
constexpr int attempts = 1000;

// The same name for every spelling of the path: links and ".." resolved
// as far as the path exists.
std::string lock_name(const std::filesystem::path& file)
{
    std::error_code error;
    auto real = std::filesystem::weakly_canonical(file, error);
    if (error)
        real = file.lexically_normal();
    // The digest turns a path of any length, slashes included, into 64 hexadecimal digits that fit
    // one file name.
    return util::crypto::sha256_hex(real.native()) + ".lock";
}

} // namespace

std::filesystem::path edit_lock_folder(const Machine& machine)
{
    auto runtime = machine.environment().absolute_folder("XDG_RUNTIME_DIR");
    auto base = runtime ? *runtime : machine.home() / ".cache";
    return base / "com.quvskills.desktop" / "edit-locks";
}

namespace {

// The lock file of `file`, open, made when missing.
Result<FileDescriptor> open_lock(const Machine& machine, const std::filesystem::path& file)
{
    auto folder = edit_lock_folder(machine);
    QUV_TRY(make_folders(folder, 0700));
    auto path = folder / lock_name(file);
    // `O_CLOEXEC` matters for the lock: a child program that inherited the descriptor would keep
    // the lock held after this process closed its own.
    FileDescriptor lock(
        make_at(path, [&] { return ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600); }));
    if (lock.get() < 0)
        return fail(failure_in(folder, errno));
    take_folder_owner(lock.get(), folder);
    return lock;
}

// Takes the lock without waiting: false while another process holds it.
Result<bool> try_take(const FileDescriptor& lock)
{
    // `flock` locks belong to the opening, not the process, so a second call for the same file
    // within this process waits too. A signal's interruption is tried again.
    while (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return false;
        if (errno != EINTR)
            return fail(os_error_text(errno));
    }
    return true;
}

} // namespace

Result<FileDescriptor> lock_for_edit(const Machine& machine, const std::filesystem::path& file)
{
    auto lock = QUV_TRY(open_lock(machine, file));
    for (int attempt = 1;; ++attempt) {
        if (QUV_TRY(try_take(lock)))
            return lock;
        if (attempt >= attempts)
            return fail("Another QUV skills process is editing the file. Try again.");
        std::this_thread::sleep_for(retry_interval);
    }
}

Result<LockedRead> read_for_edit(const Machine& machine, const std::filesystem::path& file)
{
    auto lock = QUV_TRY(lock_for_edit(machine, file));
    auto bytes = QUV_TRY(read_optional_bytes(file));
    return LockedRead { std::move(lock), std::move(bytes) };
}

} // namespace quv::core::transactions
