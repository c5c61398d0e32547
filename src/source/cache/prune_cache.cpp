/*
 * Keeps the cache folder below its byte limit by deleting the oldest copies. One pass lists the
 * candidate files with size and modification time, then the list is sorted by age and files go one
 * by one while a running total shrinks. File system failures arrive as error codes, so a missing
 * folder simply gives nothing to prune.
 */
#include "source/cache/prune_cache.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace quv::source {

namespace {

struct Copy {
    std::filesystem::path path;
    std::uintmax_t length { 0 };
    std::filesystem::file_time_type modified;
};

std::vector<Copy> list_copies(const std::filesystem::path& folder)
{
    std::vector<Copy> copies;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
        return copies;
    for (auto entry = entries; entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        if (error)
            break;
        // Separate from the iterator's error, so one unreadable file is skipped without ending the
        // walk.
        std::error_code entry_error;
        // A symbolic link is not a copy, whatever it points at.
        if (!entry->is_regular_file(entry_error) || entry->is_symlink(entry_error) || entry_error)
            continue;
        if (entry->path().extension() != ".json")
            continue;
        auto length = entry->file_size(entry_error);
        if (entry_error)
            continue;
        // A copy whose time cannot be read is dated to the Unix epoch, which puts it among the
        // first to be deleted.
        auto modified = entry->last_write_time(entry_error);
        if (entry_error)
            modified = std::chrono::time_point_cast<std::filesystem::file_time_type::duration>(
                std::filesystem::file_time_type::clock::from_sys(std::chrono::system_clock::time_point {}));
        copies.push_back({ entry->path(), length, modified });
    }
    return copies;
}

} // namespace

void prune_cache(const std::filesystem::path& folder)
{
    auto copies = list_copies(folder);
    std::uintmax_t total = 0;
    for (const auto& copy : copies)
        total += copy.length;
    std::ranges::stable_sort(copies, {}, &Copy::modified);
    for (const auto& copy : copies) {
        // Tested before each deletion, so a total of exactly 50'331'648 still loses its oldest
        // copy.
        if (total < cache_folder_limit)
            return;
        std::error_code error;
        if (std::filesystem::remove(copy.path, error) && !error)
            total -= std::min(total, copy.length);
    }
}

} // namespace quv::source
