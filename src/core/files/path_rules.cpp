/*
 * Checks paths and names before they are used. refuse_symlinks asks the file system about the path
 * and then its ancestors, while safe_relative and valid_skill_name judge the text alone.
 * safe_relative splits its text at slashes and puts the parts through unsafe_part, which also
 * refuses names that Windows reserves or alters.
 */
#include "core/files/path_rules.h"

#include <array>
#include <cerrno>
#include <sys/stat.h>

#include "core/files/os_error.h"

namespace quv::core {

namespace {

constexpr std::string_view symlink_refused = "Sembolik bağlantı içeren hedefe yazılamaz.";
constexpr std::string_view unsafe_path = "Güvensiz dosya yolu.";

char ascii_upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Only what precedes the first dot counts, in either letter case: "nul.tar.gz" gives the stem
// "NUL" and is reserved, while "com10" has five characters and is not.
bool reserved_device_name(std::string_view part)
{
    std::string stem;
    for (char c : part.substr(0, part.find('.')))
        stem.push_back(ascii_upper(c));
    static constexpr std::array<std::string_view, 4> plain = { "CON", "PRN", "AUX", "NUL" };
    for (auto name : plain) {
        if (stem == name)
            return true;
    }
    return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1'
        && stem[3] <= '9';
}

bool unsafe_part(std::string_view part)
{
    if (part.empty() || part == "." || part == "..")
        return true;
    // Windows drops a trailing dot or space, so "a." would land on "a" there.
    if (part.back() == ' ' || part.back() == '.')
        return true;
    return reserved_device_name(part);
}

} // namespace

Status refuse_symlinks(const std::filesystem::path& path)
{
    auto current = path;
    // Links of the superuser are accepted among the folders above the path
    // (the system's own links at the top of the disk), never as the path
    // itself: a write would replace the link instead of going through it.
    bool target = true;
    while (!current.empty()) {
        struct stat status { };
        if (::lstat(current.c_str(), &status) == 0) {
            if (S_ISLNK(status.st_mode) && (target || status.st_uid != 0))
                return fail(std::string(symlink_refused));
        } else if (errno != ENOENT) {
            return fail(os_error_text(errno));
        }
        auto parent = current.parent_path();
        // The root is its own parent, so without this test an absolute path would never end the
        // loop. A relative path ends with an empty parent instead.
        if (parent == current)
            break;
        current = std::move(parent);
        target = false;
    }
    return {};
}

Status safe_relative(std::string_view text)
{
    // The length is given because the set starts with a NUL, where a plain conversion from the
    // literal would stop.
    if (text.empty() || text.find_first_of(std::string_view("\0:\\", 3)) != std::string_view::npos
        || text.front() == '/')
        return fail(std::string(unsafe_path));
    size_t start = 0;
    while (true) {
        auto end = text.find('/', start);
        // A trailing or doubled slash yields an empty part, so "a/" and "a//b" are refused.
        if (unsafe_part(text.substr(start, end == std::string_view::npos ? end : end - start)))
            return fail(std::string(unsafe_path));
        if (end == std::string_view::npos)
            return {};
        start = end + 1;
    }
}

bool valid_skill_name(std::string_view text)
{
    if (text.empty() || text.size() > 64 || text.front() == '-' || text.back() == '-')
        return false;
    if (text.find("--") != std::string_view::npos)
        return false;
    for (char c : text) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'))
            return false;
    }
    return true;
}

} // namespace quv::core
