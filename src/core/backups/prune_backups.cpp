/*
 * Deletes surplus backups in two passes. The first lists the folder and groups the regular files
 * whose names parse; the second sorts each group by priority and removes what falls beyond the
 * count or age limit. Deletion starts only after the listing is done, so the folder is not changed
 * while it is being walked.
 */
#include "core/backups/prune_backups.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/backups/backup_name.h"
#include "core/backups/backups_folder.h"
#include "core/files/os_error.h"
#include "util/text/utf8.h"

namespace quv::core::transactions {

namespace {

constexpr std::int64_t max_age_seconds = 30 * 86400;
constexpr std::size_t kept_per_group = 20;

struct Copy {
    std::int64_t seconds;
    std::string name;
    std::filesystem::path path;
    // The copy of the change under way: it counts, but stays.
    bool kept { false };
};

} // namespace

void prune_backups_at(
    const std::filesystem::path& state_dir, util::time::TimePoint now, const std::filesystem::path& keep)
{
    std::error_code error;
    std::filesystem::directory_iterator listing(core::backups_folder(state_dir), error);
    if (error)
        return;
    std::map<std::string, std::vector<Copy>> groups;
    for (auto entry = std::filesystem::begin(listing); entry != std::filesystem::end(listing);
         entry.increment(error)) {
        if (error)
            break;
        std::error_code type_error;
        // Does not follow links, so a symbolic link is skipped even when it points to a regular
        // file.
        auto status = entry->symlink_status(type_error);
        if (type_error || !std::filesystem::is_regular_file(status))
            continue;
        auto name = util::text::lossy_utf8(entry->path().filename().native());
        auto parts = core::parse_backup_name(name);
        if (!parts)
            continue;
        // Paths are compared as written, without resolving them, so `keep` must be spelled as the
        // state folder's `backups` path plus the name.
        bool kept = !keep.empty() && entry->path() == keep;
        groups[parts->group].push_back({ parts->seconds, std::move(name), entry->path(), kept });
    }
    auto seconds_now = std::chrono::floor<std::chrono::seconds>(now).time_since_epoch().count();
    auto cutoff = seconds_now - max_age_seconds;
    for (auto& [group, copies] : groups) {
        // The copy just written first, then the present, newest first, then
        // the copies from the future.
        std::sort(copies.begin(), copies.end(), [seconds_now](const Copy& a, const Copy& b) {
            if (a.kept != b.kept)
                return a.kept;
            bool a_ahead = a.seconds > seconds_now;
            bool b_ahead = b.seconds > seconds_now;
            // Present copies go before future ones. With now at 100, copies at 130, 90 and 100 are
            // ordered 100, 90, 130.
            if (a_ahead != b_ahead)
                return b_ahead;
            return a.seconds != b.seconds ? a.seconds > b.seconds : a.name > b.name;
        });
        for (std::size_t i = 0; i < copies.size(); ++i) {
            // The kept copy sorts first and uses one of the 20 places: beside 25 recent copies, 19
            // of those stay and 6 go. A copy exactly 30 days old stays.
            if (copies[i].kept || (i < kept_per_group && copies[i].seconds >= cutoff))
                continue;
            std::error_code remove_error;
            // `remove` answers false without an error when the file is already gone, so that case
            // is reported as ENOENT.
            if (!std::filesystem::remove(copies[i].path, remove_error) || remove_error) {
                auto text = remove_error ? os_error_text(remove_error) : os_error_text(ENOENT);
                std::fprintf(stderr, "QUV skills could not remove an old config backup: %s\n", text.c_str());
            }
        }
    }
}

} // namespace quv::core::transactions
