/*
 * Tells what kind of entry a path leads to through stat, so a dangling link is neither file nor
 * folder.
 */
#include "core/files/file_status.h"

#include <sys/stat.h>

namespace quv::core {

bool regular_file_at(const std::filesystem::path& path)
{
    struct stat status { };
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool folder_at(const std::filesystem::path& path)
{
    struct stat status { };
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace quv::core
