#include "core/transactions/move_folder.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

#include "core/files/os_error.h"

namespace quv::core {

Status move_folder(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
        return fail(os_error_text(errno));
    return {};
}

} // namespace quv::core
