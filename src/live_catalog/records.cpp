/*
 * Maps JSON member names to struct members for the rows, pages and counts of the live catalog.
 * Each constexpr record pairs a key with a member pointer and, where it is not the usual case, a
 * presence. The static json_table definitions at the end expose these records to the generic JSON
 * code, so the structs need no parser of their own.
 */
#include "live_catalog/live_catalog.h"
#include "util/json/record.h"

namespace quv::live_catalog {

using util::json::field;
using util::json::Presence;
using util::json::Record;

namespace {

// The 8 in the type is the number of fields, so a new member needs a line here and a higher
// number.
constexpr Record<ListingRow, 8> listing_row_record { "struct ListingRow",
    {
        field<&ListingRow::slug>("slug"),
        field<&ListingRow::type>("type"),
        field<&ListingRow::title>("title"),
        field<&ListingRow::description>("description", Presence::optional),
        field<&ListingRow::category>("category", Presence::optional),
        field<&ListingRow::repo>("repo", Presence::optional),
        field<&ListingRow::stars>("stars", Presence::optional),
        field<&ListingRow::stats>("stats", Presence::optional),
    } };

constexpr Record<Listing, 4> listing_record { "struct Listing",
    {
        field<&Listing::page>("page"),
        field<&Listing::more>("more"),
        field<&Listing::items>("items"),
        field<&Listing::total>("total", Presence::optional),
    } };

constexpr Record<CountRow, 2> count_row_record { "struct CountRow",
    {
        field<&CountRow::code>("code"),
        field<&CountRow::count>("count", Presence::defaulted),
    } };

constexpr Record<CountsResponse, 2> counts_response_record { "struct CountsResponse",
    {
        field<&CountsResponse::total>("total"),
        field<&CountsResponse::alanlar>("alanlar", Presence::defaulted),
    } };

} // namespace

const util::json::Table<ListingRow> ListingRow::json_table = listing_row_record;

const util::json::Table<Listing> Listing::json_table = listing_record;

const util::json::Table<CountRow> CountRow::json_table = count_row_record;

const util::json::Table<CountsResponse> CountsResponse::json_table = counts_response_record;

} // namespace quv::live_catalog
