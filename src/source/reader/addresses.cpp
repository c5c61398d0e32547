/*
 * Builds the GitHub REST addresses for a repository and for its contents. `repo_url` joins its
 * parts as plain text and then parses the result, so they must be valid beforehand. `contents_url`
 * checks the path, starts from that address and adds the path segment by segment.
 */
#include "source/reader/addresses.h"

#include <ranges>

#include <fmt/format.h>

#include "source/reader/paths.h"

namespace quv::source {

namespace {

constexpr const char* bad_address = "Geçersiz URL";

} // namespace

Result<util::url::Url> repo_url(std::string_view github_api, std::string_view repo, std::string_view suffix)
{
    auto text = suffix.empty() ? fmt::format("{}/repos/{}", github_api, repo)
                               : fmt::format("{}/repos/{}/{}", github_api, repo, suffix);
    auto url = util::url::Url::parse(text);
    if (!url)
        return fail(bad_address);
    return url;
}

Result<util::url::Url> contents_url(
    std::string_view github_api, std::string_view repo, std::string_view path, std::string_view revision)
{
    QUV_TRY(valid_path(path));
    auto url = QUV_TRY(repo_url(github_api, repo, "contents"));
    for (auto segment : path | std::views::split('/')) {
        std::string_view text(segment.begin(), segment.end());
        if (!text.empty())
            url.push_path_segment(text);
    }
    // An empty path has added no segment by now, so the address is that of the repository's root
    // folder.
    url.append_query_pair("ref", revision);
    return url;
}

} // namespace quv::source
