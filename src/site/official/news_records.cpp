/*
 * Describes how the news feed is read and how it is written, which are two different layouts.
 * Reading uses the raw records, where members that may arrive in a loose form go through a reader
 * function instead of a plain field. Writing uses the answer records. An item passes from
 * RawNewsItem to NewsItem in between, and write_value is the point where the second layout takes
 * over for it.
 */
#include "site/official/news_records.h"

#include "site/official/readers.h"
#include "util/json/record.h"

namespace quv::site::official {

namespace {

using util::json::field;
using util::json::Presence;
using util::json::Record;

using util::json::Presence::defaulted;

// The id and the two flags go through lenient readers, while the other members are plain fields
// read by their declared type.
constexpr Record<NewsAuthor, 7> author_record { "struct NewsAuthor",
    {
        official_field<&NewsAuthor::id, lenient_text>("id"),
        field<&NewsAuthor::name>("name", defaulted),
        field<&NewsAuthor::handle>("handle", defaulted),
        field<&NewsAuthor::mate>("mate", defaulted),
        field<&NewsAuthor::avatar>("avatar", defaulted),
        official_field<&NewsAuthor::verified, lenient_bool>("verified"),
        official_field<&NewsAuthor::staff, lenient_bool>("staff"),
    } };

// The price is rounded to a whole number, and one that cannot be read as a number becomes none,
// not 0, so it cannot pass for a free product.
constexpr Record<NewsProduct, 3> product_record { "struct NewsProduct",
    {
        official_field<&NewsProduct::id, lenient_text>("id"),
        field<&NewsProduct::title>("title", defaulted),
        official_field<&NewsProduct::price, rounded_opt_int>("price"),
    } };

// Scores may come as numbers or as text: "61.5" is read as 62. A score that cannot be read is
// none, which keeps it apart from a real score of 0.
constexpr Record<NewsBench, 3> bench_record { "struct NewsBench",
    {
        field<&NewsBench::state>("state", defaulted),
        official_field<&NewsBench::before, rounded_opt_int>("before"),
        official_field<&NewsBench::after, rounded_opt_int>("after"),
    } };

// The choice of reader follows the member's type. Optional counts such as stars use
// rounded_opt_int and end as none when unreadable, while likes, replies and at use rounded_int and
// end as 0. Both notes and note are read here because news_of picks between them later. A member
// added here reaches the window only if item_answer lists it too.
constexpr Record<RawNewsItem, 30> raw_item_record { "struct RawNewsItem",
    {
        field<&RawNewsItem::kind>("kind", defaulted),
        official_field<&RawNewsItem::id, lenient_text>("id"),
        official_field<&RawNewsItem::at, rounded_int>("at"),
        field<&RawNewsItem::slug>("slug", defaulted),
        field<&RawNewsItem::title>("title", defaulted),
        field<&RawNewsItem::description>("description", defaulted),
        field<&RawNewsItem::category>("category", defaulted),
        field<&RawNewsItem::repo>("repo", defaulted),
        official_field<&RawNewsItem::stars, rounded_opt_int>("stars"),
        official_field<&RawNewsItem::price, rounded_opt_int>("price"),
        official_field<&RawNewsItem::agents, lenient_list>("agents"),
        official_field<&RawNewsItem::power, rounded_opt_int>("power"),
        field<&RawNewsItem::type>("type", defaulted),
        field<&RawNewsItem::body>("body", defaulted),
        official_field<&RawNewsItem::likes, rounded_int>("likes"),
        official_field<&RawNewsItem::replies, rounded_int>("replies"),
        field<&RawNewsItem::product>("product", defaulted),
        field<&RawNewsItem::author>("author", defaulted),
        field<&RawNewsItem::tier>("tier", defaulted),
        field<&RawNewsItem::skill>("skill", defaulted),
        official_field<&RawNewsItem::version, lenient_text>("version"),
        field<&RawNewsItem::notes>("notes", defaulted),
        field<&RawNewsItem::note>("note", defaulted),
        field<&RawNewsItem::bench>("bench", defaulted),
        field<&RawNewsItem::name>("name", defaulted),
        field<&RawNewsItem::about>("about", defaulted),
        field<&RawNewsItem::avatar>("avatar", defaulted),
        field<&RawNewsItem::cover>("cover", defaulted),
        official_field<&RawNewsItem::members, rounded_opt_int>("members"),
        field<&RawNewsItem::visibility>("visibility", defaulted),
    } };

// The item as the window gets it: `type` under "postType", no `notes`.
constexpr Record<RawNewsItem, 29> item_answer { "struct NewsItem",
    {
        field<&RawNewsItem::kind>("kind"),
        field<&RawNewsItem::id>("id"),
        field<&RawNewsItem::at>("at"),
        field<&RawNewsItem::slug>("slug"),
        field<&RawNewsItem::title>("title"),
        field<&RawNewsItem::description>("description"),
        field<&RawNewsItem::category>("category"),
        field<&RawNewsItem::repo>("repo"),
        field<&RawNewsItem::stars>("stars"),
        field<&RawNewsItem::price>("price"),
        field<&RawNewsItem::agents>("agents"),
        field<&RawNewsItem::power>("power"),
        field<&RawNewsItem::type>("postType"),
        field<&RawNewsItem::body>("body"),
        field<&RawNewsItem::likes>("likes"),
        field<&RawNewsItem::replies>("replies"),
        field<&RawNewsItem::product>("product"),
        field<&RawNewsItem::author>("author"),
        field<&RawNewsItem::tier>("tier"),
        field<&RawNewsItem::skill>("skill"),
        field<&RawNewsItem::version>("version"),
        field<&RawNewsItem::note>("note"),
        field<&RawNewsItem::bench>("bench"),
        field<&RawNewsItem::name>("name"),
        field<&RawNewsItem::about>("about"),
        field<&RawNewsItem::avatar>("avatar"),
        field<&RawNewsItem::cover>("cover"),
        field<&RawNewsItem::members>("members"),
        field<&RawNewsItem::visibility>("visibility"),
    } };

// The items stay plain JSON values at this stage, to be read one by one later. The next page is
// taken only from 1 to 999, and official_news narrows it further: a next of 7 is read as 7 here
// and then dropped there, since the feed ends at 5.
constexpr Record<RawNewsPage, 2> raw_page_record { "struct RawNewsPage",
    {
        field<&RawNewsPage::items>("items", defaulted),
        official_field<&RawNewsPage::next, next_page>("next"),
    } };

// This record is for writing, so it uses plain fields: by now next has been checked and the items
// are finished NewsItem values.
constexpr Record<NewsPage, 2> page_answer { "struct NewsPage",
    {
        field<&NewsPage::items>("items"),
        field<&NewsPage::next>("next"),
    } };

} // namespace

const util::json::Table<NewsAuthor> NewsAuthor::json_table = author_record;

const util::json::Table<NewsProduct> NewsProduct::json_table = product_record;

const util::json::Table<NewsBench> NewsBench::json_table = bench_record;

const util::json::Table<RawNewsItem> RawNewsItem::json_table = raw_item_record;

// NewsItem inherits the json_table of RawNewsItem, which still lists notes and calls the post type
// "type". This overload writes the item by item_answer instead, so it has to stay declared beside
// NewsItem in the header, where code that writes a list of items can find it.
void write_value(util::json::Ordered& out, const NewsItem& in)
{
    // The record type is named outright because NewsItem adds no members of its own: the layout is
    // stated in terms of its base.
    util::json::write_record<RawNewsItem>(out, in, item_answer);
}
const util::json::Table<RawNewsPage> RawNewsPage::json_table = raw_page_record;

// Unlike the raw page, this table is the answer layout, and to_value below depends on it.
const util::json::Table<NewsPage> NewsPage::json_table = page_answer;

util::json::Ordered NewsPage::to_value() const
{
    return util::json::to_json(*this);
}

} // namespace quv::site::official
