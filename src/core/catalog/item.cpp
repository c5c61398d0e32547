/*
 * Ties the members of an item and of its nested types to JSON keys. Each record lists one type's
 * keys, the member behind each and how a missing value is treated, and the header sees only the
 * table made from it. The records nest by member type: an item's `pick` leads to the `PickInfo`
 * record, and from there to those of its texts, about sections and steps. The catalog pack keeps
 * `stats` and `pick` as JSON text too, so a key renamed here changes what packs hold.
 */
#include "core/catalog/item.h"

#include "util/json/read.h"
#include "util/json/record.h"

namespace quv::core {

using util::json::Cursor;
using util::json::Emit;
using util::json::field;
using util::json::Ordered;
using util::json::Presence;
using util::json::Record;
using util::json::Value;

namespace {

// A missing counter is left out rather than written as null: with 5 downloads and nothing else
// known, the text is {"downloads":5}.
constexpr Record<UsageStats, 5> usage_stats_record { "struct UsageStats",
    {
        field<&UsageStats::downloads>("downloads", Presence::optional, Emit::when_present),
        field<&UsageStats::installs>("installs", Presence::optional, Emit::when_present),
        field<&UsageStats::uninstalls>("uninstalls", Presence::optional, Emit::when_present),
        field<&UsageStats::liked>("liked", Presence::optional, Emit::when_present),
        field<&UsageStats::disliked>("disliked", Presence::optional, Emit::when_present),
    } };

constexpr Record<PickText, 2> pick_text_record { "struct PickText",
    {
        field<&PickText::en>("en"),
        field<&PickText::tr>("tr"),
    } };

constexpr Record<PickAbout, 4> pick_about_record { "struct PickAbout",
    {
        field<&PickAbout::what>("what"),
        field<&PickAbout::use>("use"),
        field<&PickAbout::does>("does"),
        field<&PickAbout::ask>("ask"),
    } };

constexpr Record<PickAboutTexts, 2> pick_about_texts_record { "struct PickAboutTexts",
    {
        field<&PickAboutTexts::en>("en"),
        field<&PickAboutTexts::tr>("tr"),
    } };

constexpr Record<PickStep, 4> pick_step_record { "struct PickStep",
    {
        field<&PickStep::agent>("agent"),
        field<&PickStep::name>("name"),
        field<&PickStep::command>("command"),
        field<&PickStep::note>("note"),
    } };

// Without `Emit::when_present`, a missing `skills` is still written, as null, unlike the counters
// above.
constexpr Record<PickInfo, 8> pick_info_record { "struct PickInfo",
    {
        field<&PickInfo::id>("id"),
        field<&PickInfo::label>("label"),
        field<&PickInfo::skills>("skills", Presence::optional),
        field<&PickInfo::agents>("agents"),
        field<&PickInfo::summary>("summary"),
        field<&PickInfo::pitch>("pitch"),
        field<&PickInfo::about>("about"),
        field<&PickInfo::setup>("setup"),
    } };

// The keys follow an order of their own, since the members of `Item` are arranged to avoid
// padding; each field finds its member by pointer, so the two orders need not agree. A new member
// needs a field here and a higher count in the template argument.
constexpr Record<Item, 15> item_record { "struct Item",
    {
        field<&Item::id>("id"),
        field<&Item::name>("name"),
        field<&Item::description>("description"),
        field<&Item::type>("type"),
        field<&Item::author>("author"),
        field<&Item::repo>("repo"),
        field<&Item::source>("source"),
        field<&Item::tags>("tags", Presence::defaulted),
        field<&Item::install>("install", Presence::optional),
        field<&Item::featured>("featured", Presence::defaulted),
        field<&Item::license>("license", Presence::optional),
        field<&Item::category>("category", Presence::defaulted),
        field<&Item::stars>("stars", Presence::defaulted, Emit::when_present),
        field<&Item::stats>("stats", Presence::defaulted, Emit::when_present),
        field<&Item::pick>("pick", Presence::defaulted, Emit::when_present),
    } };

} // namespace

const util::json::Table<UsageStats> UsageStats::json_table = usage_stats_record;

const util::json::Table<PickText> PickText::json_table = pick_text_record;

const util::json::Table<PickAbout> PickAbout::json_table = pick_about_record;

const util::json::Table<PickAboutTexts> PickAboutTexts::json_table = pick_about_texts_record;

const util::json::Table<PickStep> PickStep::json_table = pick_step_record;

const util::json::Table<PickInfo> PickInfo::json_table = pick_info_record;

const util::json::Table<Item> Item::json_table = item_record;

Result<Item> read_item(std::string_view text)
{
    return util::json::read_text<Item>(text);
}

std::string write_item(const Item& item)
{
    return util::json::write_text(item);
}

} // namespace quv::core
