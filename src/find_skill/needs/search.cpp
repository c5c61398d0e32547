/*
 * Maps the finder's answer between JSON and its types through one record per type. The records
 * hold the key names and say which keys may be missing, and the tables defined from them are what
 * the JSON reader uses. Writing a suggestion uses the same record and then adds the item, which
 * the record leaves out on purpose.
 */
#include "find_skill/needs/search.h"

#include "util/json/record.h"

namespace quv::find_skill {
namespace {

using util::json::field;
using util::json::Presence;

// The order of the fields is also the order of the array form, and the number in the template
// arguments counts them, so both matter when a field is added. Only the reason may be left out.
constexpr util::json::Record<MatchedNeed, 5> matched_need_record { "struct MatchedNeed",
    {
        field<&MatchedNeed::q>("q"),
        field<&MatchedNeed::type>("type"),
        field<&MatchedNeed::count>("count"),
        field<&MatchedNeed::partial>("partial"),
        field<&MatchedNeed::why>("why", Presence::defaulted),
    } };

// The site's fields; `item` is the lookup's own and is neither read nor part
// of the array form.
constexpr util::json::Record<Suggestion, 15> suggestion_record { "struct Suggestion",
    {
        field<&Suggestion::source>("source", Presence::optional),
        field<&Suggestion::id>("id", Presence::optional),
        field<&Suggestion::slug>("slug", Presence::optional),
        field<&Suggestion::title>("title"),
        field<&Suggestion::description>("description", Presence::optional),
        field<&Suggestion::summary>("summary", Presence::optional),
        field<&Suggestion::repo>("repo", Presence::optional),
        field<&Suggestion::category>("category", Presence::optional),
        field<&Suggestion::stars>("stars", Presence::optional),
        field<&Suggestion::type>("type"),
        field<&Suggestion::power>("power", Presence::optional),
        field<&Suggestion::price>("price", Presence::optional),
        field<&Suggestion::setup>("setup", Presence::optional),
        field<&Suggestion::stats>("stats", Presence::optional),
        field<&Suggestion::fits>("fits"),
    } };

// Both keys are required, even when a list is empty.
constexpr util::json::Record<Search, 2> search_record { "struct Search",
    {
        field<&Search::needs>("needs"),
        field<&Search::items>("items"),
    } };

} // namespace

const util::json::Table<MatchedNeed> MatchedNeed::json_table = matched_need_record;

const util::json::Table<Suggestion> Suggestion::json_table = suggestion_record;

const util::json::Table<Search> Search::json_table = search_record;

void write_value(util::json::Ordered& out, const Suggestion& suggestion)
{
    // The record does not know the item, so it is written separately here.
    util::json::write_record(out, suggestion, suggestion_record);
    util::json::write_value(out["item"], suggestion.item);
}

} // namespace quv::find_skill
