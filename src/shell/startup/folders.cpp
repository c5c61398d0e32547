/*
 * Works out the per-user folders from environment variables, with fallbacks for each. The home
 * folder has to be found first, because the other three build their fallbacks on it. Only the
 * download folder may need a file read, and the paths are returned without testing that they
 * exist.
 */
#include "shell/startup/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <string>

#include "core/files/read_optional.h"
#include "shell/startup/start_failure.h"

namespace quv::shell {
namespace {

std::filesystem::path xdg_folder(const core::Environment& environment, std::string_view variable,
    const std::filesystem::path& fallback)
{
    // The identifier is appended to either choice: /data in the variable gives
    // /data/com.quvskills.desktop.
    return environment.absolute_folder(variable).value_or(fallback) / application_identifier;
}

} // namespace

Result<std::filesystem::path> home_folder(const core::Environment& environment)
{
    if (auto home = environment.non_empty("HOME"))
        return std::filesystem::path(*home);
    // The entry lives in storage that a later password lookup may overwrite, so its folder is
    // copied into a path at once.
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir && *entry->pw_dir)
        return std::filesystem::path(entry->pw_dir);
    return fail(std::string(home_missing_text));
}

std::filesystem::path state_folder(const core::Environment& environment, const std::filesystem::path& home)
{
    return xdg_folder(environment, "XDG_DATA_HOME", home / ".local" / "share");
}

std::filesystem::path cache_folder(const core::Environment& environment, const std::filesystem::path& home)
{
    return xdg_folder(environment, "XDG_CACHE_HOME", home / ".cache");
}

std::filesystem::path download_folder(const core::Environment& environment, const std::filesystem::path& home)
{
    if (auto folder = environment.absolute_folder("XDG_DOWNLOAD_DIR"))
        return *folder;
    auto config = environment.absolute_folder("XDG_CONFIG_HOME").value_or(home / ".config");
    auto text = core::read_optional(config / "user-dirs.dirs");
    // A failed read and a missing file both leave `rest` empty, which skips the loop. The view
    // points into `text`, which must stay alive until the loop ends.
    std::string_view rest = text && *text ? std::string_view(**text) : std::string_view();
    constexpr std::string_view key = "XDG_DOWNLOAD_DIR=\"";
    while (!rest.empty()) {
        auto end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // The key ends in a quote of its own. Without the size test, a line holding just those 18
        // characters would pass that quote off as the closing one, and the length below would wrap
        // around (18 - 18 - 1).
        if (!line.starts_with(key) || line.size() < key.size() + 1 || line.back() != '"')
            continue;
        std::string_view value = line.substr(key.size(), line.size() - key.size() - 1);
        // Drops the slash along with $HOME, since joining an absolute path would replace `home`:
        // "$HOME/Files" becomes `home`/Files.
        if (value.starts_with("$HOME/"))
            return home / value.substr(6);
        // A value in neither form is passed over and the search goes on with the next line.
        if (value.starts_with('/'))
            return std::filesystem::path(value);
    }
    return home / "Downloads";
}

} // namespace quv::shell
