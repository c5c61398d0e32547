/*
 * Ties the site's official records to JSON through constant tables, each pairing a struct's
 * members with their keys and, where the site's types vary, a lenient reader. The json_table
 * definitions near the end publish these tables under the struct types, and the to_value methods
 * write the answers out through them. RawPublishers and RawPicks hold their items as unread JSON
 * values, so that from_held can read each one alone and fail for that one only. PickCard goes
 * another way, through its own read_value and write_value, because its keys differ between reading
 * and writing.
 */
#include "site/official/records.h"

#include "site/official/readers.h"
#include "util/json/record.h"

namespace quv::site::official {

namespace {

using util::json::field;
using util::json::Presence;
using util::json::Record;

using util::json::Presence::defaulted;

// The 14 is the number of entries below and changes together with them. The counts go through
// rounded_int, so a followers value of "1204.5" is read as 1205 and one that is no number gives 0.
// `since` uses the optional reader instead, which keeps "no number" apart from a real 0.
constexpr Record<Publisher, 14> publisher_record { "struct Publisher",
    {
        field<&Publisher::id>("id", defaulted),
        field<&Publisher::name>("name", defaulted),
        field<&Publisher::handle>("handle", defaulted),
        field<&Publisher::mate>("mate", defaulted),
        field<&Publisher::avatar>("avatar", defaulted),
        official_field<&Publisher::tier, rounded_int>("tier"),
        official_field<&Publisher::partner, lenient_bool>("partner"),
        official_field<&Publisher::followers, rounded_int>("followers"),
        official_field<&Publisher::products, rounded_int>("products"),
        official_field<&Publisher::repos, rounded_int>("repos"),
        field<&Publisher::url>("url", defaulted),
        official_field<&Publisher::since, rounded_opt_int>("since"),
        field<&Publisher::community>("community", defaulted),
        official_field<&Publisher::staff, lenient_bool>("staff"),
    } };

// "hepsi" and "onayli" are other names for the same two members, and an answer gives each count
// under one name only. A count of another type becomes 0 and does not fail the answer.
constexpr Record<PublisherCounts, 3> counts_record { "struct PublisherCounts",
    {
        official_field<&PublisherCounts::all, rounded_int>("all", { "hepsi" }),
        official_field<&PublisherCounts::partner, rounded_int>("partner"),
        official_field<&PublisherCounts::approved, rounded_int>("approved", { "onayli" }),
    } };

// The items stay plain JSON values here and become Publisher records one by one later. A next of 0
// or 1000 lies outside the page range and gives none, which reads the same as having no further
// page.
constexpr Record<RawPublishers, 3> raw_publishers_record { "struct RawPublishers",
    {
        field<&RawPublishers::items>("items", defaulted),
        official_field<&RawPublishers::next, next_page>("next"),
        field<&RawPublishers::counts>("counts", defaulted),
    } };

// Has the keys of RawPublishers, but its items are finished Publisher records. `next` is a plain
// field, so this table does not apply the 1 to 999 range again; the value has to be in range
// already.
constexpr Record<PublisherPage, 3> publisher_page_record { "struct PublisherPage",
    {
        field<&PublisherPage::items>("items"),
        field<&PublisherPage::next>("next"),
        field<&PublisherPage::counts>("counts"),
    } };

constexpr Record<FollowResult, 2> follow_result_record { "struct FollowResult",
    {
        official_field<&FollowResult::following, lenient_bool>("following"),
        official_field<&FollowResult::followers, rounded_int>("followers"),
    } };

// A following value that is not a list leaves the vector empty. `me` is a plain field without that
// leniency.
constexpr Record<FollowState, 2> follow_state_record { "struct FollowState",
    {
        official_field<&FollowState::following, lenient_list>("following"),
        field<&FollowState::me>("me", defaulted),
    } };

// The card as the site sends it.
constexpr Record<PickCard, 14> pick_card_record { "struct PickCard",
    {
        official_field<&PickCard::id, lenient_text>("id"),
        field<&PickCard::slug>("slug", defaulted),
        field<&PickCard::type>("type", defaulted),
        field<&PickCard::title>("title", defaulted),
        field<&PickCard::description>("description", defaulted),
        field<&PickCard::summary>("summary", defaulted),
        field<&PickCard::category>("category", defaulted),
        field<&PickCard::repo>("repo", defaulted),
        official_field<&PickCard::stars, rounded_opt_int>("stars"),
        official_field<&PickCard::price, rounded_opt_int>("price"),
        field<&PickCard::kind>("kind", defaulted),
        field<&PickCard::owner>("owner", defaulted),
        official_field<&PickCard::agents, lenient_list>("agents"),
        official_field<&PickCard::power, rounded_opt_int>("power"),
    } };

// The card as the window gets it, its `type` under "recordType".
constexpr Record<PickCard, 14> pick_card_answer { "struct PickCard",
    {
        field<&PickCard::id>("id"),
        field<&PickCard::slug>("slug"),
        field<&PickCard::type>("recordType"),
        field<&PickCard::title>("title"),
        field<&PickCard::description>("description"),
        field<&PickCard::summary>("summary"),
        field<&PickCard::category>("category"),
        field<&PickCard::repo>("repo"),
        field<&PickCard::stars>("stars"),
        field<&PickCard::price>("price"),
        field<&PickCard::kind>("kind"),
        field<&PickCard::owner>("owner"),
        field<&PickCard::agents>("agents"),
        field<&PickCard::power>("power"),
    } };

// The aliases come after the Emit argument, so it has to be spelled out to reach them. The card is
// nested through the PickCard overloads below, not through a table of its own.
constexpr Record<Pick, 6> pick_record { "struct Pick",
    {
        field<&Pick::skill>("skill", defaulted),
        field<&Pick::kind>("kind", defaulted),
        field<&Pick::note>("note", defaulted),
        field<&Pick::note_en>("noteEn", defaulted, util::json::Emit::always, { "note_en" }),
        field<&Pick::by>("by", defaulted),
        field<&Pick::card>("card", defaulted),
    } };

constexpr Record<RawPicks, 1> raw_picks_record { "struct RawPicks",
    {
        field<&RawPicks::items>("items", defaulted),
    } };

} // namespace

// A Table names only the struct, while a Record also carries its number of fields. The header can
// therefore declare this member without knowing the entries, and a field can be added here without
// changing the member's type.
const util::json::Table<Publisher> Publisher::json_table = publisher_record;

const util::json::Table<PublisherCounts> PublisherCounts::json_table = counts_record;

const util::json::Table<RawPublishers> RawPublishers::json_table = raw_publishers_record;

const util::json::Table<PublisherPage> PublisherPage::json_table = publisher_page_record;

const util::json::Table<FollowResult> FollowResult::json_table = follow_result_record;

const util::json::Table<FollowState> FollowState::json_table = follow_state_record;

// One json_table could not serve PickCard, whose type is read from "type" but written as
// "recordType". The two directions are not inverse: a card written by write_value and read back
// here would not get its type again.
Status read_value(util::json::Value& value, PickCard& out, util::json::Cursor& cursor)
{
    return util::json::read_record(value, out, cursor, pick_card_record);
}
// Both card tables have to list the same members. One added only to pick_card_record would be read
// from the site but never reach the window.
void write_value(util::json::Ordered& out, const PickCard& in)
{
    util::json::write_record(out, in, pick_card_answer);
}
const util::json::Table<Pick> Pick::json_table = pick_record;

const util::json::Table<RawPicks> RawPicks::json_table = raw_picks_record;

// The items and the counts are written through the tables of their own structs, so a key changed
// there changes this answer as well.
util::json::Ordered PublisherPage::to_value() const
{
    return util::json::to_json(*this);
}

util::json::Ordered FollowResult::to_value() const
{
    return util::json::to_json(*this);
}

util::json::Ordered FollowState::to_value() const
{
    return util::json::to_json(*this);
}

// Writes the bare vector, so the answer is an array with no object around it; that is why PickList
// needs no table.
util::json::Ordered PickList::to_value() const
{
    return util::json::to_json(picks);
}

} // namespace quv::site::official
