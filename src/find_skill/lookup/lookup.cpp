/*
 * Runs one lookup from the page's needs to a status and, on success, the filtered answer. The
 * needs are cleaned before the address is built, and the same cleaned list later supplies the
 * reasons for the matched needs. Each step that fails ends the lookup with a status instead of an
 * error, and the suggestions are filtered last, once the answer has been read.
 */
#include "find_skill/lookup/lookup.h"

#include "find_skill/lookup/filter.h"
#include "find_skill/needs/query.h"
#include "find_skill/project/installed.h"
#include "util/json/read.h"

namespace quv::find_skill {
namespace {

constexpr std::uint64_t default_retry_seconds = 60;

std::string_view status_text(Lookup::Status status)
{
    switch (status) {
    case Lookup::Status::ok:
        return "ok";
    case Lookup::Status::invalid:
        return "invalid";
    case Lookup::Status::rate_limited:
        return "rate_limited";
    case Lookup::Status::unavailable:
        break;
    }
    return "unavailable";
}

Lookup with_status(Lookup::Status status)
{
    return Lookup { .status = status };
}

// The site's own words for each need replace the reasons it sent back.
void restore_reasons(std::vector<MatchedNeed>& matched, std::span<const Need> sent)
{
    for (auto& need : matched) {
        // Needs are paired by their exact phrase. A phrase that was not among those sent gets an
        // empty reason, so no reason text from the answer remains.
        auto found = std::ranges::find(sent, need.q, &Need::q);
        need.why = found == sent.end() ? std::string() : found->why;
    }
}

} // namespace

void write_value(util::json::Ordered& out, const Lookup& lookup)
{
    out = util::json::Ordered::object();
    out["status"] = status_text(lookup.status);
    if (lookup.status == Lookup::Status::ok)
        util::json::write_value(out["result"], lookup.result);
    else if (lookup.status == Lookup::Status::rate_limited)
        out["seconds"] = lookup.seconds;
}

std::uint64_t retry_seconds(std::optional<std::string_view> header)
{
    if (!header)
        return default_retry_seconds;
    std::string_view text = *header;
    if (text.starts_with('+'))
        text.remove_prefix(1);
    if (text.empty())
        return default_retry_seconds;
    std::uint64_t seconds = 0;
    for (char c : text) {
        // One leading plus is already gone, so "+5" gives 5, while "++5", "1.5" and a date all
        // give the default.
        if (c < '0' || c > '9')
            return default_retry_seconds;
        auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests for overflow before multiplying. 1844674407370955161 followed by 5 is exactly the
        // largest value and passes; followed by 6 it gives the default.
        if (seconds > (UINT64_MAX - digit) / 10)
            return default_retry_seconds;
        seconds = seconds * 10 + digit;
    }
    return seconds;
}

Lookup lookup(std::vector<Need> needs, const std::optional<std::string>& agent, std::string_view folder,
    const LookupSources& sources)
{
    auto cleaned = clean(std::move(needs));
    // Nothing usable is left to ask for, so no request is made.
    if (cleaned.empty())
        return with_status(Lookup::Status::invalid);
    auto http = client(sources.endpoints);
    auto url = search_url(sources.endpoints.site, cleaned, agent);
    if (!http || !url)
        return with_status(Lookup::Status::unavailable);
    auto response = http->send({ .method = util::http::Method::Get, .url = *url });
    if (!response)
        return with_status(Lookup::Status::unavailable);
    if (response->status == 429)
        return Lookup { .status = Lookup::Status::rate_limited,
            .seconds = retry_seconds(response->header("retry-after")) };
    if (response->status == 400)
        return with_status(Lookup::Status::invalid);
    if (response->status != 200)
        return with_status(Lookup::Status::unavailable);
    auto body = response_bytes(*response, search_body_bytes);
    if (!body)
        return with_status(Lookup::Status::unavailable);
    auto search = util::json::read_text<Search>(*body, util::json::Positions::hidden);
    if (!search)
        return with_status(Lookup::Status::unavailable);

    restore_reasons(search->needs, cleaned);
    std::optional<project::Installed> in_project;
    // A folder that does not resolve is no failure here: the project test is left out and the
    // suggestions are still returned.
    if (auto path = project_path(folder))
        in_project = project::installed(sources.machine, *path, agent);
    // The filter gets a pointer into in_project, which therefore has to be declared outside the
    // block above and outlive this call.
    search->items = filter_suggestions(std::move(search->items),
        FilterSources {
            .catalog = sources.catalog,
            .live = sources.live,
            .records = sources.records,
            .project = in_project ? &*in_project : nullptr,
            .agent = agent,
        });
    return Lookup { .status = Lookup::Status::ok, .result = std::move(*search) };
}

} // namespace quv::find_skill
