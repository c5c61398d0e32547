#include "find_skill/needs/search.h"

#include "util/json/record.h"

namespace quv::find_skill {
namespace {

using util::json::field;
using util::json::Presence;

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

constexpr util::json::Record<Search, 2> search_record { "struct Search",
    {
        field<&Search::needs>("needs"),
        field<&Search::items>("items"),
    } };

} // namespace

Status read_value(util::json::Value& value, MatchedNeed& out, util::json::Cursor& cursor)
{
    return util::json::read_record(value, out, cursor, matched_need_record);
}

Status read_value(util::json::Value& value, Suggestion& out, util::json::Cursor& cursor)
{
    return util::json::read_record(value, out, cursor, suggestion_record);
}

Status read_value(util::json::Value& value, Search& out, util::json::Cursor& cursor)
{
    return util::json::read_record(value, out, cursor, search_record);
}

void write_value(util::json::Ordered& out, const MatchedNeed& need)
{
    util::json::write_record(out, need, matched_need_record);
}

void write_value(util::json::Ordered& out, const Suggestion& suggestion)
{
    util::json::write_record(out, suggestion, suggestion_record);
    util::json::write_value(out["item"], suggestion.item);
}

void write_value(util::json::Ordered& out, const Search& search)
{
    util::json::write_record(out, search, search_record);
}

} // namespace quv::find_skill
