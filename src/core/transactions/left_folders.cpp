/*
 * Keeps the manager's list of empty folders standing at skills' names and turns it into notes for
 * the person. A folder is added when a change is settled, and the list is pruned each time the
 * notes are made. Both steps look at the disk anew through `is_empty_folder`, and neither changes
 * the folder.
 */
#include "core/transactions/left_folders.h"

#include <sys/stat.h>

#include <fmt/format.h>

namespace quv::core::transactions {

bool is_empty_folder(const std::filesystem::path& path)
{
    struct stat status { };
    // `lstat` does not follow a link, so a link to an empty folder answers false, as a missing
    // path does.
    if (::lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    // A folder that cannot be read counts as not empty; `error` takes the failure instead of an
    // exception.
    std::error_code error;
    return std::filesystem::is_empty(path, error) && !error;
}

std::string empty_folder_text(const std::filesystem::path& folder)
{
    return fmt::format("{} klasörü bu skill'in adını tutuyor ama boş. Klasörde hiçbir şey yok; onu kaldır, "
                       "sonra tekrar dene.",
        folder.string());
}

void note_left_folder(Manager& manager, const PendingChange& pending)
{
    std::filesystem::path folder(pending.record.path);
    if (!pending.moves_into_place() || !is_empty_folder(folder))
        return;
    LeftFolder left { folder, pending.record.name, pending.action };
    auto& noted = manager.left_folders();
    // One entry per path: an install noted at a folder and later an enable there leave only the
    // enable, whose wording then applies.
    std::erase_if(noted, [&](const LeftFolder& earlier) { return earlier.path == folder; });
    noted.push_back(std::move(left));
}

std::vector<std::string> left_folder_notes(Manager& manager)
{
    auto& noted = manager.left_folders();
    // This shrinks the manager's own list: a folder since removed or filled is not told of again
    // unless noted anew.
    std::erase_if(noted, [](const LeftFolder& left) { return !is_empty_folder(left.path); });
    std::vector<std::string> notes;
    for (const auto& left : noted) {
        if (left.action == Action::enable)
            notes.push_back(fmt::format(
                "{} boş klasörü, yarım kalan \"{}\" skill'ini açma işleminin gideceği yerde duruyor. QUV "
                "skills klasörü kendisinin oluşturduğunu kanıtlayamadığı için ona dokunmadı. Skill kapalı ve "
                "eksiksiz duruyor; klasörde hiçbir şey yok, onu kaldırabilirsin. Sonra skill yeniden "
                "açılabilir.",
                left.path.string(), left.skill));
        else
            notes.push_back(fmt::format(
                "{} boş klasörü, yarım kalan \"{}\" skill kurulumunun gideceği yerde duruyor. QUV skills "
                "klasörü kendisinin oluşturduğunu kanıtlayamadığı için ona dokunmadı. Skill kurulmadı; "
                "klasörde hiçbir şey yok, onu kaldırabilirsin. Sonra skill yeniden kurulabilir.",
                left.path.string(), left.skill));
    }
    return notes;
}

} // namespace quv::core::transactions
