#include "core/files/replace_unchanged.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <span>
#include <unistd.h>
#include <vector>

#include <fmt/format.h>

#include "core/files/carry_access.h"
#include "core/files/flagged_rename.h"
#include "core/files/os_error.h"
#include "core/files/pinned_file.h"
#include "core/files/temporary_file.h"
#include "core/files/write_failure.h"

namespace quv::core {

namespace {

// Rounds of swapping back before giving up on an owner that writes the file
// again between every two of our swaps.
constexpr int max_swap_backs = 8;

ReplaceSeams& seams()
{
    static ReplaceSeams current;
    return current;
}

void reach(ReplaceStep step)
{
    if (seams().at_step)
        seams().at_step(step);
}

// The file system or the kernel offers no exchange: the replacement falls
// back to a check right before a plain rename. A target that is a mount
// point of its own cannot be exchanged or moved away either.
bool cannot_exchange(int error)
{
    return refuses_flags(error) || error == EXDEV;
}

Result<Replaced> persist_failure(const TemporaryFile& file, const std::filesystem::path& target, int error)
{
    return fail(persist_failure_text(file.path(), target, error));
}

// A plain rename, where no exchange is to be had or needed.
Result<Replaced> rename_into_place(
    TemporaryFile& file, const std::filesystem::path& target, const std::filesystem::path& folder)
{
    if (int error = rename_over(file.path(), target); error != 0)
        return persist_failure(file, target, error);
    file.set_persisted();
    flush_folder(folder);
    return Replaced::yes;
}

// The user is told which file it was and where its owner's latest write is
// kept, since the file in place may now hold an earlier one.
std::string kept_changing_text(const std::filesystem::path& target, const std::filesystem::path& parked)
{
    return fmt::format("{} düzenlenirken sürekli değişti. Son hâli {} dosyasında duruyor.", target.string(),
        parked.string());
}

// After a mismatch the file that came out (now at `parked`) goes back in
// place. Its owner may write the target again between our two swaps; the
// swap back then brings that newer file out instead of the one we had put
// in place. So every swap is checked afterwards: when something else came
// out, it is the newest write and goes back in with one more swap. What
// comes out as expected is removed: our new file, or an older write of the
// owner's that its own later write had replaced. Every file met stays pinned
// until the end, so that no identity passes to a newer file meanwhile.
Status swap_back(const std::filesystem::path& parked, const std::filesystem::path& target,
    FileIdentity in_place, PinnedFile came_out)
{
    std::vector<PinnedFile> met;
    FileIdentity at_parked = came_out.identity();
    met.push_back(std::move(came_out));
    for (int round = 0; round < max_swap_backs; ++round) {
        reach(ReplaceStep::before_swap_back);
        int error = exchange_names(parked, target);
        if (error == ENOENT) {
            // The owner removed the file meanwhile; its last write comes back
            // unless a file stands there again.
            error = rename_unless_taken(parked, target);
            if (error == EEXIST)
                continue;
            if (error != 0)
                return fail(os_error_text(error));
            return {};
        }
        if (error != 0)
            return fail(os_error_text(error));
        auto now_parked = QUV_TRY(pin_file(parked));
        if (!now_parked)
            return {};
        if (now_parked->identity() == in_place) {
            ::unlink(parked.c_str());
            return {};
        }
        in_place = at_parked;
        at_parked = now_parked->identity();
        met.push_back(std::move(*now_parked));
    }
    return fail(kept_changing_text(target, parked));
}

// The target was examined, so the new file goes in by an exchange, and what
// came out is checked afterwards.
Result<Replaced> swap_in(TemporaryFile& file, const std::filesystem::path& target,
    const std::filesystem::path& folder, const PinnedFile& examined, std::string_view expected)
{
    reach(ReplaceStep::before_swap);
    int error = exchange_names(file.path(), target);
    if (cannot_exchange(error)) {
        if (!holds_exactly(target, examined.identity(), expected))
            return Replaced::target_changed;
        return rename_into_place(file, target, folder);
    }
    if (error == ENOENT)
        return Replaced::target_changed;
    if (error != 0)
        return persist_failure(file, target, error);
    // From here the temporary's name holds the file that came out, which is
    // never removed unchecked.
    file.set_persisted();
    reach(ReplaceStep::after_swap);
    const auto& parked = file.path();
    auto came_out = QUV_TRY(pin_file(parked));
    if (!came_out)
        return persist_failure(file, target, ENOENT);
    if (holds_exactly(parked, examined.identity(), expected)) {
        ::unlink(parked.c_str());
        flush_folder(folder);
        return Replaced::yes;
    }
    struct stat ours { };
    if (::fstat(file.fd(), &ours) != 0)
        return fail(os_error_text(errno));
    QUV_TRY(swap_back(parked, target, identity_of(ours), std::move(*came_out)));
    flush_folder(folder);
    return Replaced::target_changed;
}

// No file stood at the target: the new one lands only where there still is
// none, so a file its owner created meanwhile stays. `made`: the new file's
// identity, which leaves its temporary name only while that names it. Where
// a hard link gave the file the target's name and the temporary one could
// not be removed after it, the file is in place all the same, and
// `temporary_stays` says that its temporary name is a second name of it now,
// which the caller takes away once it can prove it this program's.
Result<Replaced> place_new(TemporaryFile& file, const std::filesystem::path& target,
    const std::filesystem::path& folder, FileIdentity made, bool& temporary_stays)
{
    reach(ReplaceStep::before_swap);
    HeldFile moved { made };
    int error = rename_unless_taken(file.path(), target, moved);
    if (error == EEXIST)
        return Replaced::target_changed;
    if (cannot_exchange(error) && !moved.both_names) {
        if (QUV_TRY(pin_file(target)))
            return Replaced::target_changed;
        return rename_into_place(file, target, folder);
    }
    if (error != 0 && !moved.both_names)
        return persist_failure(file, target, error);
    temporary_stays = moved.both_names;
    file.set_persisted();
    flush_folder(folder);
    return Replaced::yes;
}

// How the person is told of `second`, a second name of `target` that this
// program gave it on the way and could not take away again, after `why`
// (the failure of the change, which left `target` as it was).
std::string second_name_text(
    const std::filesystem::path& second, const std::filesystem::path& target, const std::string& why)
{
    return fmt::format(
        "{}, {} dosyasının ikinci adı olarak kaldı ve QUV skills bu adı kaldıramadı. Onu kendin "
        "silebilirsin; {} olduğu gibi kalır. {}",
        second.string(), target.string(), target.string(), why);
}

// The file at `target` got a second name, `parked`, by a hard link, and its
// own could not be removed after it (`error`): the target stands as it was,
// and the change failed, as the answer tells. The second name goes where it
// provably is the file examined (`moved`: its identity under that name) with
// the bytes expected, so that nothing of anyone's goes with it; otherwise,
// or where it cannot go, the answer names it.
std::string failure_under_both_names(const std::filesystem::path& target, const std::filesystem::path& parked,
    const std::filesystem::path& folder, int error, const FileIdentity& moved, std::string_view expected)
{
    auto why = failure_in(folder, error, target);
    if (holds_exactly(parked, moved, expected)) {
        int removal = injected_fault(parked, FillStep::removed).value_or(0);
        if (removal == 0 && ::unlink(parked.c_str()) != 0 && errno != ENOENT)
            removal = errno;
        if (removal == 0)
            return why;
    }
    return second_name_text(parked, target, why);
}

// The target is moved to a free temporary name and checked there, so that
// the file deleted is the one checked. A file of the owner's that comes out
// goes back, unless the owner wrote the target again meanwhile: that newer
// file stays, and the older one, which its write replaced anyway, goes.
Result<Replaced> take_away(const std::filesystem::path& target, const std::filesystem::path& folder,
    const PinnedFile& examined, std::string_view expected)
{
    reach(ReplaceStep::before_swap);
    for (int attempt = 0; attempt < max_name_draws; ++attempt) {
        auto parked = temporary_name_in(folder);
        // The file examined, as it is numbered under the name it is moved
        // to, which a file system may number apart.
        HeldFile held { examined.identity() };
        const auto& moved = held.identity;
        int error = rename_unless_taken(target, parked, held);
        if (held.both_names)
            return fail(failure_under_both_names(target, parked, folder, error, moved, expected));
        if (error == EEXIST)
            continue;
        if (error == ENOENT)
            return Replaced::target_changed;
        if (cannot_exchange(error)) {
            if (!holds_exactly(target, examined.identity(), expected))
                return Replaced::target_changed;
            if (::unlink(target.c_str()) != 0)
                return fail(failure_in(folder, errno, target));
            flush_folder(folder);
            return Replaced::yes;
        }
        if (error != 0)
            return fail(failure_in(folder, error, target));
        reach(ReplaceStep::after_swap);
        if (holds_exactly(parked, moved, expected)) {
            ::unlink(parked.c_str());
            flush_folder(folder);
            return Replaced::yes;
        }
        reach(ReplaceStep::before_swap_back);
        HeldFile back { moved };
        error = rename_unless_taken(parked, target, back);
        // The file is back in place, and still under the name it came out to.
        if (back.both_names)
            return fail(second_name_text(parked, target, failure_in(folder, error, parked)));
        if (error == EEXIST) {
            ::unlink(parked.c_str());
            error = 0;
        }
        if (error != 0)
            return fail(os_error_text(error));
        flush_folder(folder);
        return Replaced::target_changed;
    }
    return fail(at_path("too many temporary files exist", folder));
}

// The file at the target is still the one the caller's edit started from
// (none: there is still none).
bool as_expected(const std::optional<PinnedFile>& examined, std::optional<std::string_view> expected)
{
    return examined ? expected && S_ISREG(examined->status.st_mode) : !expected;
}

} // namespace

Result<Replacement> Replacement::name(const std::filesystem::path& target)
{
    auto folder = QUV_TRY(folder_for(target));
    auto temporary = temporary_name_in(folder);
    return Replacement(target, std::move(folder), std::move(temporary));
}

Status Replacement::make(const std::function<Status(const std::filesystem::path&)>& renamed)
{
    for (int attempt = 0; attempt < max_name_draws; ++attempt) {
        if (attempt > 0) {
            m_temporary = temporary_name_in(m_folder);
            if (renamed)
                QUV_TRY(renamed(m_temporary));
        }
        m_file = QUV_TRY(TemporaryFile::create_at(m_temporary));
        if (!m_file)
            continue;
        struct stat status { };
        if (::fstat(m_file->fd(), &status) != 0)
            return fail(at_path(os_error_text(errno), m_temporary));
        m_identity = identity_of(status);
        return {};
    }
    return fail(at_path("too many temporary files exist", m_folder));
}

Result<Replaced> Replacement::land(std::optional<std::string_view> expected,
    std::span<const std::string_view> replacement, const std::function<Status()>& filled)
{
    auto examined = QUV_TRY(pin_file(m_target));
    if (!as_expected(examined, expected))
        return Replaced::target_changed;
    if (examined)
        QUV_TRY(carry_access(*m_file, m_target, examined->status));
    QUV_TRY(m_file->fill(replacement));
    if (filled)
        QUV_TRY(filled());
    if (!examined)
        return place_new(*m_file, m_target, m_folder, m_identity, m_temporary_stays);
    return swap_in(*m_file, m_target, m_folder, *examined, *expected);
}

Result<Replaced> replace_unchanged(const std::filesystem::path& target,
    std::optional<std::string_view> expected, std::optional<std::string_view> replacement)
{
    if (replacement)
        return replace_unchanged(target, expected, std::span(&*replacement, 1));
    auto folder = QUV_TRY(folder_for(target));
    auto examined = QUV_TRY(pin_file(target));
    if (!as_expected(examined, expected))
        return Replaced::target_changed;
    return examined ? take_away(target, folder, *examined, *expected) : Replaced::yes;
}

Result<Replaced> replace_unchanged(const std::filesystem::path& target,
    std::optional<std::string_view> expected, std::span<const std::string_view> replacement)
{
    auto made = QUV_TRY(Replacement::name(target));
    QUV_TRY(made.make());
    return made.land(expected, replacement);
}

void set_replace_seams(ReplaceSeams replaced)
{
    seams() = std::move(replaced);
}

} // namespace quv::core
