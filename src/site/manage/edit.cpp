/*
 * Checks a community edit, builds its JSON body and sends it; also sends the deletion of a
 * community. A key in the body means "change this", so edit_body adds only fields that were given
 * and stops at the first one refused, before a request is made. The category has three states
 * instead of an optional because null is a request to clear it, which must stay distinct from
 * silence.
 */
#include "site/manage/edit.h"

#include "site/client/checks.h"
#include "site/commands/applied.h"
#include "site/communities/key.h"
#include "site/manage/path.h"
#include "util/json/record.h"
#include "util/text/unicode.h"

#include <algorithm>
#include <array>

namespace quv::site::manage {

namespace {

using error::CodeField;
using error::SiteError;
using util::json::field;
using util::json::Presence;
using util::json::Record;

using util::json::Presence::defaulted;
constexpr std::size_t longest_category = 24;
constexpr std::size_t longest_agent = 40;
constexpr std::size_t most_agents = 6;
constexpr std::array<std::string_view, 3> visibilities { "acik", "gizli", "onayli" };
constexpr std::array<std::int64_t, 5> slow_modes { 0, 10, 30, 60, 300 };
constexpr std::array<CodeField, 1> edit_fields { { { "ayrilmis", "name" } } };

constexpr Record<CommunityEdit, 7> edit_record { "struct CommunityEdit",
    {
        field<&CommunityEdit::name>("name", defaulted),
        field<&CommunityEdit::about>("about", defaulted),
        field<&CommunityEdit::rules>("rules", defaulted),
        field<&CommunityEdit::category>("category", defaulted),
        field<&CommunityEdit::agents>("agents", defaulted),
        field<&CommunityEdit::visibility>("visibility", defaulted),
        field<&CommunityEdit::slow>("slow", defaulted),
    } };

// Joins the words with single spaces and drops outer white space, so the length check sees the
// name as it will be sent: "a    b" becomes "a b", 3 units, and just meets the minimum. A blank
// name becomes empty and fails it.
std::string collapsed(std::string_view text)
{
    std::string out;
    for (auto word : util::text::split_white_space(text)) {
        if (!out.empty())
            out += ' ';
        out += word;
    }
    return out;
}

client::SiteResult<nlohmann::json> category_of(const CategoryChange& category)
{
    if (category.state == CategoryChange::State::cleared)
        return nlohmann::json(nullptr);
    auto word = util::text::trim(category.text);
    // Blank text gives the same null as a cleared category. Letters are not lowered, so "Oyun" is
    // refused rather than changed.
    if (word.empty())
        return nlohmann::json(nullptr);
    if (word.size() > longest_category || !std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        return fail(SiteError::invalid("gecersiz", "category"));
    return nlohmann::json(word);
}

bool is_agent_byte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

client::SiteResult<nlohmann::json> agents_of(const std::vector<std::string>& agents)
{
    nlohmann::json kept = nlohmann::json::array();
    for (const auto& agent : agents) {
        auto id = util::text::trim(agent);
        // Ids are compared after trimming, so "a" and " a " count as duplicates, and a duplicate
        // refuses the whole list instead of being dropped.
        if (id.empty() || id.size() > longest_agent || !std::all_of(id.begin(), id.end(), is_agent_byte)
            || std::find(kept.begin(), kept.end(), id) != kept.end())
            return fail(SiteError::invalid("gecersiz", "agents"));
        kept.push_back(id);
    }
    // Counted after the loop, so a bad id is reported before the excess: seven good ids give
    // "too-many", but seven with a bad one give "gecersiz". An empty list passes and is sent as an
    // empty array.
    if (kept.size() > most_agents)
        return fail(SiteError::invalid("too-many", "agents"));
    return kept;
}

} // namespace

Status read_value(util::json::Value& value, CategoryChange& out, util::json::Cursor& cursor)
{
    std::optional<std::string> text;
    // Reading through an optional turns null into "cleared" and text into "set". "absent" is never
    // assigned here; it is the initial state and stays when the key is missing. A failed read
    // returns before `out` is touched.
    QUV_TRY(util::json::read_value(value, text, cursor));
    out.state = text ? CategoryChange::State::set : CategoryChange::State::cleared;
    out.text = text.value_or("");
    return {};
}

void write_value(util::json::Ordered& out, const CategoryChange& in)
{
    // Absent and cleared are both written as null, so an absent category that is written and read
    // back becomes cleared.
    if (in.state == CategoryChange::State::set)
        out = in.text;
    else
        out = nullptr;
}

const util::json::Table<CommunityEdit> CommunityEdit::json_table = edit_record;

client::SiteResult<nlohmann::json> edit_body(const CommunityEdit& edit)
{
    nlohmann::json body = nlohmann::json::object();
    if (edit.name)
        body["name"] = QUV_TRY(client::text(collapsed(*edit.name), 3, 60, "name"));
    // The minimum of 0 lets an empty text through, here and for the rules, so either can be
    // emptied; leaving the field out keeps the old text.
    if (edit.about)
        body["about"] = QUV_TRY(client::text(*edit.about, 0, 500, "about"));
    if (edit.rules)
        body["rules"] = QUV_TRY(client::text(*edit.rules, 0, 2000, "rules"));
    if (edit.category.state != CategoryChange::State::absent)
        body["category"] = QUV_TRY(category_of(edit.category));
    if (edit.agents)
        body["agents"] = QUV_TRY(agents_of(*edit.agents));
    if (edit.visibility) {
        // Compared exactly, without trimming or case folding. The slow mode below is also matched
        // against a list, not a range, so 45 is refused although it lies between 30 and 60.
        if (std::find(visibilities.begin(), visibilities.end(), *edit.visibility) == visibilities.end())
            return fail(SiteError::invalid("gecersiz", "visibility"));
        body["visibility"] = *edit.visibility;
    }
    if (edit.slow) {
        if (std::find(slow_modes.begin(), slow_modes.end(), *edit.slow) == slow_modes.end())
            return fail(SiteError::invalid("gecersiz", "slow"));
        body["slow"] = *edit.slow;
    }
    return body;
}

client::SiteResult<void> manage_edit(client::SiteClient& client, std::string_view community, const CommunityEdit& edit)
{
    auto key = QUV_TRY(communities::community_key(community));
    auto body = QUV_TRY(edit_body(edit));
    // Tested after both checks, so an edit without fields still fails on a bad community key and
    // otherwise succeeds without a request.
    if (body.empty())
        return {};
    return commands::send_applied(client, transport::Method::Post, community_path(key), body, edit_fields);
}

client::SiteResult<void> manage_delete(client::SiteClient& client, std::string_view community)
{
    auto key = QUV_TRY(communities::community_key(community));
    // Uses the same path as an edit; only the method makes it a deletion, and no body is passed.
    return commands::send_applied(client, transport::Method::Delete, community_path(key));
}

} // namespace quv::site::manage
