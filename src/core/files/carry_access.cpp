#include "core/files/carry_access.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <sys/xattr.h>
#include <unistd.h>

#include "core/files/os_error.h"

namespace quv::core {

namespace {

constexpr const char* access_list_name = "system.posix_acl_access";
constexpr std::string_view user_attribute_prefix = "user.";

// The kernel's form of an access list: a 4-byte version, then entries of a
// 16-bit tag, 16-bit permissions and a 32-bit id, little-endian.
constexpr std::size_t list_header_size = 4;
constexpr std::size_t list_entry_size = 8;
constexpr unsigned owning_group_tag = 0x04;

constexpr mode_t group_bits = 070;

enum class GroupKept { yes, no };

// An attribute the file does not have, on a file system that may keep none.
bool absent(int error)
{
    return error == ENODATA || error == ENOTSUP;
}

// Reads a value of the size the first call tells; asks again when the value
// grew in between. None when there is no such value.
template<typename ReadInto> Result<std::optional<std::string>> read_value(ReadInto read_into)
{
    while (true) {
        ssize_t size = read_into(nullptr, 0);
        if (size >= 0) {
            std::string value(static_cast<std::size_t>(size), '\0');
            ssize_t read = read_into(value.data(), value.size());
            if (read >= 0) {
                value.resize(static_cast<std::size_t>(read));
                return value;
            }
        }
        if (errno == ERANGE)
            continue;
        if (absent(errno))
            return std::nullopt;
        return fail(os_error_text(errno));
    }
}

Result<std::optional<std::string>> attribute(const std::filesystem::path& file, const char* name)
{
    return read_value(
        [&](char* buffer, std::size_t size) { return ::lgetxattr(file.c_str(), name, buffer, size); });
}

// The superuser gives the new file the old one's owner and group; a user may
// give it the group.
GroupKept take_owner(int fd, const struct stat& status)
{
    if (::fchown(fd, status.st_uid, status.st_gid) == 0
        || ::fchown(fd, static_cast<uid_t>(-1), status.st_gid) == 0)
        return GroupKept::yes;
    return GroupKept::no;
}

// Best effort: an attribute that the new file cannot take stays behind, since
// such an attribute grants nobody anything.
void carry_user_attributes(int fd, const std::filesystem::path& replaced)
{
    auto names = read_value(
        [&](char* buffer, std::size_t size) { return ::llistxattr(replaced.c_str(), buffer, size); });
    if (!names || !*names)
        return;
    std::string_view list = **names;
    while (!list.empty()) {
        std::string name(list.substr(0, list.find('\0')));
        list.remove_prefix(std::min(list.size(), name.size() + 1));
        if (!name.starts_with(user_attribute_prefix))
            continue;
        if (auto value = attribute(replaced, name.c_str()); value && *value)
            (void)::fsetxattr(fd, name.c_str(), (*value)->data(), (*value)->size(), 0);
    }
}

// The owning group's own entry in an access list, as permission bits of the
// group; none for a list that has no such entry.
mode_t owning_group_entry(std::string_view list)
{
    auto byte
        = [list](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(list[at])); };
    for (std::size_t at = list_header_size; at + list_entry_size <= list.size(); at += list_entry_size) {
        if ((byte(at) | (byte(at + 1) << 8)) == owning_group_tag)
            return static_cast<mode_t>((byte(at + 2) & 07) << 3);
    }
    return 0;
}

} // namespace

Status carry_access(
    const TemporaryFile& file, const std::filesystem::path& replaced, const struct stat& status)
{
    int fd = file.fd();
    auto group = take_owner(fd, status);
    carry_user_attributes(fd, replaced);
    auto list = QUV_TRY(attribute(replaced, access_list_name));
    // The list carries the permission bits with it. Under a group of the
    // user's own instead of the one it was written for, its owning-group
    // entry would grant that group, so it is not carried then.
    if (list && group == GroupKept::yes
        && ::fsetxattr(fd, access_list_name, list->data(), list->size(), 0) == 0)
        return {};
    // A default list of the folder gave the new file one of its own when it
    // was created; the people it names had no access to the old file.
    if (::fremovexattr(fd, access_list_name) != 0 && !absent(errno))
        return fail(at_path(os_error_text(errno), file.path()));
    mode_t mode = status.st_mode & 0777;
    // With a list, the group bits are its mask: the most that it grants
    // anyone but the owner. The owning group itself had its own entry within
    // that mask.
    if (list)
        mode = (mode & ~group_bits) | (mode & owning_group_entry(*list));
    if (group == GroupKept::no)
        mode = (mode & ~group_bits) | (mode & (mode << 3) & group_bits);
    if (::fchmod(fd, mode) != 0)
        return fail(at_path(os_error_text(errno), file.path()));
    return {};
}

} // namespace quv::core
