/*
 * Remembers which folders and configuration files were created, and removes recorded folders again
 * once they are empty. Each public function except missing_dirs takes the process-wide lock, loads
 * the registry afresh and, if it changed something, saves it before the lock is released. Nothing
 * is cached between calls. The order of calls matters: missing_dirs has to run before the folders
 * are made and its result goes to record_dirs, and record_file needs the content from before the
 * first write.
 */
#include "core/created/registry.h"

#include <algorithm>

#include "core/created/paths.h"
#include "core/created/registry_file.h"
#include "util/sync/poisonable.h"
#include "util/text/unicode.h"
#include "util/text/utf8.h"

namespace quv::core::created {

namespace {

constexpr const char* lock_broken = "Could not access the created-files list.";

// One lock for the whole process, whatever the state folder.
util::sync::Poisonable<int>& registry_lock()
{
    // The int carries no data; what the lock protects is the registry file on disk.
    static util::sync::Poisonable<int> lock(0);
    return lock;
}

Result<util::sync::Poisonable<int>::Guard> take_lock()
{
    auto guard = registry_lock().lock();
    if (!guard)
        return fail(lock_broken);
    return std::move(*guard);
}

bool recorded(const std::vector<std::filesystem::path>& dirs, const std::filesystem::path& dir)
{
    return std::any_of(dirs.begin(), dirs.end(), [&](const auto& known) { return same_path(known, dir); });
}

void forget_dir(std::vector<std::filesystem::path>& dirs, const std::filesystem::path& dir)
{
    std::erase_if(dirs, [&](const auto& known) { return same_path(known, dir); });
}

// A symbolic link counts as existing even when its target is gone.
bool exists_without_following(const std::filesystem::path& path)
{
    std::error_code error;
    auto status = std::filesystem::symlink_status(path, error);
    return !error && status.type() != std::filesystem::file_type::not_found;
}

enum class Step { go_on, stop };

// One folder of the upward walk: forgets it when it is gone, removes it when
// it is an empty folder, and stops at anything else.
Step tidy_one(std::vector<std::filesystem::path>& dirs, const std::filesystem::path& dir, bool& changed)
{
    std::error_code error;
    auto status = std::filesystem::symlink_status(dir, error);
    // Tested before `error`, because a missing path may set the error code as well.
    if (status.type() == std::filesystem::file_type::not_found) {
        forget_dir(dirs, dir);
        changed = true;
        return Step::go_on;
    }
    // A link to a folder has the type symlink here, so it is left alone and ends the walk.
    if (error || status.type() != std::filesystem::file_type::directory)
        return Step::stop;
    std::filesystem::directory_iterator listing(dir, error);
    if (error || listing != std::filesystem::directory_iterator())
        return Step::stop;
    // This removes a folder only while it is empty, so a file that appears after the listing above
    // is kept.
    if (!std::filesystem::remove(dir, error) || error)
        return Step::stop;
    forget_dir(dirs, dir);
    changed = true;
    return Step::go_on;
}

} // namespace

// With only "/h" present, "/h/x/y" gives "/h/x/y" and then "/h/x". A relative path ends when its
// parent is empty, and the root, being its own parent, ends the loop by the check inside.
std::vector<std::filesystem::path> missing_dirs(const std::filesystem::path& dir)
{
    std::vector<std::filesystem::path> missing;
    auto current = dir;
    while (!current.empty() && !exists_without_following(current)) {
        missing.push_back(current);
        auto parent = current.parent_path();
        if (parent == current)
            break;
        current = parent;
    }
    return missing;
}

Status record_dirs(const std::filesystem::path& state_dir, const std::vector<std::filesystem::path>& dirs)
{
    if (dirs.empty())
        return {};
    auto guard = QUV_TRY(take_lock());
    auto registry = QUV_TRY(load_registry(state_dir, Damaged::set_aside));
    bool added = false;
    for (const auto& dir : dirs) {
        // Looks in the list as it grows, so a folder given twice, even as "/a/b/" and "/a/b", is
        // stored once.
        if (!recorded(registry.dirs, dir)) {
            registry.dirs.push_back(dir);
            added = true;
        }
    }
    return added ? save_registry(state_dir, registry) : Status {};
}

// Success does not mean that a record exists: content that is not blank, or not valid UTF-8, is
// passed over without an error.
Status record_file(const std::filesystem::path& state_dir, const std::filesystem::path& path,
    std::optional<std::string_view> current)
{
    std::optional<std::string> before;
    if (current) {
        // Blank first: it stops at the first character of a file with content.
        if (!util::text::trim(*current).empty() || !util::text::is_valid_utf8(*current))
            return {};
        before = std::string(*current);
    }
    auto guard = QUV_TRY(take_lock());
    auto registry = QUV_TRY(load_registry(state_dir, Damaged::set_aside));
    for (const auto& file : registry.files) {
        // The first record wins. A later call would see the file after it was written, and the
        // state from before that must not be lost.
        if (same_path(file.path, path))
            return {};
    }
    registry.files.push_back({ path, std::move(before) });
    return save_registry(state_dir, registry);
}

std::optional<CreatedFile> find_file(
    const std::filesystem::path& state_dir, const std::filesystem::path& path)
{
    auto guard = take_lock();
    if (!guard)
        return std::nullopt;
    // This is a lookup only, so a damaged registry is left in place, unlike in the functions that
    // go on to save.
    auto registry = load_registry(state_dir, Damaged::leave);
    if (!registry)
        return std::nullopt;
    for (auto& file : registry->files) {
        // Moving out of the registry is fine, as this loaded copy is not saved.
        if (same_path(file.path, path))
            return std::move(file);
    }
    return std::nullopt;
}

Status forget_file(const std::filesystem::path& state_dir, const std::filesystem::path& path)
{
    auto guard = QUV_TRY(take_lock());
    auto registry = QUV_TRY(load_registry(state_dir, Damaged::set_aside));
    auto removed
        = std::erase_if(registry.files, [&](const CreatedFile& file) { return same_path(file.path, path); });
    return removed > 0 ? save_registry(state_dir, registry) : Status {};
}

Status tidy_dirs(const std::filesystem::path& state_dir, const std::filesystem::path& start)
{
    auto guard = QUV_TRY(take_lock());
    auto registry = QUV_TRY(load_registry(state_dir, Damaged::set_aside));
    bool changed = false;
    auto dir = start;
    // The order of the tests matters: tidy_one deletes, so it may run only on a folder found in
    // the records. With "/h/x" and "/h/x/y" recorded and empty, a start at "/h/x/y" removes both
    // and stops at "/h", which is not recorded.
    while (!registry.dirs.empty() && recorded(registry.dirs, dir)
        && tidy_one(registry.dirs, dir, changed) == Step::go_on) {
        auto parent = dir.parent_path();
        if (parent.empty() || parent == dir)
            break;
        dir = parent;
    }
    // If this save fails, the removed folders stay recorded; a later walk from the same start
    // finds them gone and forgets them.
    return changed ? save_registry(state_dir, registry) : Status {};
}

} // namespace quv::core::created
