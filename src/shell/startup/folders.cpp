#include "shell/startup/folders.h"

#include <pwd.h>
#include <unistd.h>

namespace quv::shell {
namespace {

std::filesystem::path xdg_folder(const core::Environment& environment, std::string_view variable,
    const std::filesystem::path& fallback)
{
    return environment.absolute_folder(variable).value_or(fallback) / application_identifier;
}

} // namespace

Result<std::filesystem::path> home_folder(const core::Environment& environment)
{
    if (auto home = environment.non_empty("HOME"))
        return std::filesystem::path(*home);
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir && *entry->pw_dir)
        return std::filesystem::path(entry->pw_dir);
    return fail("Kullanıcı klasörü bulunamadı.");
}

std::filesystem::path state_folder(const core::Environment& environment, const std::filesystem::path& home)
{
    return xdg_folder(environment, "XDG_DATA_HOME", home / ".local" / "share");
}

std::filesystem::path cache_folder(const core::Environment& environment, const std::filesystem::path& home)
{
    return xdg_folder(environment, "XDG_CACHE_HOME", home / ".cache");
}

} // namespace quv::shell
