/*
 * Lists the bin folders of the Node versions that nvm keeps under the home folder, newest first,
 * by turning the folder names into numeric keys and sorting on those; a versions folder that
 * cannot be opened gives an empty list.
 */
#include "core/locate/nvm_versions.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

#include "util/text/utf8.h"

namespace quv::core::locate {

namespace {

using VersionKey = std::vector<uint64_t>;

uint64_t version_piece(std::string_view piece)
{
    uint64_t number = 0;
    auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), number);
    // Only a piece made up wholly of digits counts: "0-rc1" stops at the dash and a number too
    // large reports an error, so both give 0.
    if (piece.empty() || error != std::errc() || end != piece.data() + piece.size())
        return 0;
    return number;
}

VersionKey version_key(std::string_view name)
{
    name.remove_prefix(std::min(name.find_first_not_of('v'), name.size()));
    VersionKey key;
    // "v20.11.1" gives {20, 11, 1}, which ranks above {9, 9, 0}; compared as text, "v9.9.0" would
    // win.
    while (true) {
        auto dot = name.find('.');
        key.push_back(version_piece(name.substr(0, dot)));
        if (dot == std::string_view::npos)
            return key;
        name.remove_prefix(dot + 1);
    }
}

} // namespace

std::vector<std::filesystem::path> nvm_versions(const std::filesystem::path& home)
{
    auto versions_folder = home / ".nvm/versions/node";
    std::error_code error;
    std::filesystem::directory_iterator listing(versions_folder, error);
    if (error)
        return {};

    std::vector<std::pair<VersionKey, std::string>> versions;
    for (auto it = listing; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error)
            break;
        auto name = it->path().filename().string();
        // The move is only a cast at this point: the name is emptied inside emplace_back, after
        // its key has been worked out.
        if (name.starts_with('v') && util::text::is_valid_utf8(name))
            versions.emplace_back(version_key(name), std::move(name));
    }
    // Names with equal keys stay in the order they were listed.
    std::stable_sort(versions.begin(), versions.end(),
        [](const auto& left, const auto& right) { return left.first > right.first; });

    std::vector<std::filesystem::path> folders;
    for (const auto& version : versions)
        folders.push_back(versions_folder / version.second / "bin");
    return folders;
}

} // namespace quv::core::locate
