/*
 * Holds the shared steps around a request to the site's finder: building its address, creating the
 * client, bounding the body and resolving the project folder. The client's body cap and
 * response_bytes work together, and search_url counts on needs that have already been cleaned.
 */
#include "find_skill/needs/query.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <system_error>

#include "util/url/url.h"

namespace quv::find_skill {
namespace {

constexpr std::string_view user_agent = "quvskills-desktop/0.8.3";
constexpr std::chrono::seconds request_timeout { 12 };

// The agents the site's finder tailors its answer to.
constexpr std::array<std::string_view, 15> finder_agents = { "amp", "qwen", "kimi", "kiro", "codex", "droid",
    "cline", "goose", "claude", "gemini", "cursor", "copilot", "augment", "opencode", "antigravity" };

} // namespace

Result<std::string> finder_url(std::string_view site, std::string_view path)
{
    auto url = util::url::Url::parse(std::string(site) + std::string(path));
    if (!url)
        return fail("valid Find Skill endpoint");
    return url->href();
}

Result<std::string> search_url(
    std::string_view site, std::span<const Need> needs, const std::optional<std::string>& agent)
{
    auto url = util::url::Url::parse(std::string(site) + "/api/find");
    if (!url)
        return fail("valid Find Skill endpoint");
    std::string joined;
    for (const auto& need : needs) {
        // Needs are joined as "react:any;redis:mcp". The separators stay unambiguous because a
        // normalised phrase contains neither a colon nor a semicolon.
        if (!joined.empty())
            joined += ';';
        joined += need.q + ":" + need.type;
    }
    url->append_query_pair("needs", joined);
    // An agent outside the list is left out without failing the request.
    if (agent && std::ranges::find(finder_agents, *agent) != finder_agents.end())
        url->append_query_pair("agent", *agent);
    return url->href();
}

Result<util::http::Client> client(const util::http::Endpoints& endpoints)
{
    return util::http::Client::create({
        .user_agent = std::string(user_agent),
        .connect_timeout = std::nullopt,
        .total_timeout = request_timeout,
        .idle_timeout = std::nullopt,
        .body_cap = search_body_bytes + 1,
        .ca_file = endpoints.ca_file,
    });
}

std::optional<std::string> response_bytes(const util::http::Response& response, std::size_t limit)
{
    // The client lets through one byte more than search_body_bytes, so with that limit a body of
    // 1048577 bytes is recognised as too long instead of passing as a complete one.
    if (response.truncated || response.body.size() > limit)
        return std::nullopt;
    return response.body;
}

Result<std::filesystem::path> project_path(std::string_view folder)
{
    std::filesystem::path path(folder);
    if (folder.empty() || !path.is_absolute())
        return fail(std::string(project_failure));
    std::error_code error;
    auto canonical = std::filesystem::canonical(path, error);
    // The error is tested first for canonical and again for is_directory, which reuses the same
    // variable.
    if (error || !std::filesystem::is_directory(canonical, error) || error)
        return fail(std::string(project_failure));
    return canonical;
}

} // namespace quv::find_skill
