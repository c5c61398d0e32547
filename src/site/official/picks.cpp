/*
 * Fetches the team's picks and keeps those that read and whose key has a known prefix. Each entry
 * is judged alone by pick_of, so a bad one is left out while the rest keep the site's order.
 */
#include "site/official/picks.h"

#include "util/text/unicode.h"

#include <array>
#include <string_view>

namespace quv::site::official {

namespace {

constexpr std::array<std::string_view, 4> pick_prefixes { "p:", "k:", "u:", "b:" };

bool has_pick_prefix(std::string_view skill)
{
    // The prefix takes two characters and at least one must follow: "p:" is refused, "p:a" passes.
    if (skill.size() < 3)
        return false;
    for (auto prefix : pick_prefixes)
        if (skill.starts_with(prefix))
            return true;
    return false;
}

void drop_blank(std::optional<std::string>& note)
{
    // Trimming serves the test only; a note of " a " keeps its spaces.
    if (note && util::text::trim(*note).empty())
        note.reset();
}

} // namespace

std::optional<Pick> pick_of(const nlohmann::json& item)
{
    auto pick = from_held<Pick>(item);
    if (!pick || !has_pick_prefix(pick->skill))
        return std::nullopt;
    drop_blank(pick->note);
    drop_blank(pick->note_en);
    return std::move(*pick);
}

client::SiteResult<PickList> official_picks(client::SiteClient& client)
{
    auto raw = QUV_TRY(client.get_json<RawPicks>("api/onerilenler"));
    PickList out;
    for (const auto& item : raw.items)
        if (auto pick = pick_of(item))
            out.picks.push_back(std::move(*pick));
    return out;
}

} // namespace quv::site::official
