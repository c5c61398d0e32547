#include "core/backups/prune_backups.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/backups/backup_name.h"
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
};

} // namespace

void prune_backups_at(const std::filesystem::path& state_dir, util::time::TimePoint now)
{
    std::error_code error;
    std::filesystem::directory_iterator listing(state_dir / "backups", error);
    if (error)
        return;
    std::map<std::string, std::vector<Copy>> groups;
    for (auto entry = std::filesystem::begin(listing); entry != std::filesystem::end(listing);
         entry.increment(error)) {
        if (error)
            break;
        std::error_code type_error;
        auto status = entry->symlink_status(type_error);
        if (type_error || !std::filesystem::is_regular_file(status))
            continue;
        auto name = util::text::lossy_utf8(entry->path().filename().native());
        auto parts = core::parse_backup_name(name);
        if (!parts)
            continue;
        groups[parts->group].push_back({ parts->seconds, std::move(name), entry->path() });
    }
    auto cutoff = std::chrono::floor<std::chrono::seconds>(now).time_since_epoch().count() - max_age_seconds;
    for (auto& [group, copies] : groups) {
        std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
            return a.seconds != b.seconds ? a.seconds > b.seconds : a.name > b.name;
        });
        for (std::size_t i = 0; i < copies.size(); ++i) {
            if (i < kept_per_group && copies[i].seconds >= cutoff)
                continue;
            std::error_code remove_error;
            if (!std::filesystem::remove(copies[i].path, remove_error) || remove_error) {
                auto text = remove_error ? os_error_text(remove_error) : os_error_text(ENOENT);
                std::fprintf(stderr, "QUV skills could not remove an old config backup: %s\n", text.c_str());
            }
        }
    }
}

} // namespace quv::core::transactions
