/*
 * Maps the listing structs to JSON. A constant record for each struct pairs pointers to its
 * members with their JSON names, and the static json_table the struct declares is then defined
 * from that record. There is no logic here, only data that must stay in step with the structs.
 * Presence follows the member's type: std::optional members are marked optional, while defaulted
 * marks plain members that can fall back to an initial value. JSON names equal the member names,
 * except that updated_at is written as "updatedAt".
 */
#include "live_catalog/listings.h"
#include "util/json/record.h"

namespace quv::live_catalog {

using util::json::Cursor;
using util::json::field;
using util::json::Ordered;
using util::json::Presence;
using util::json::Record;
using util::json::Value;

namespace {

// All three fields are defaulted, because a plain benchmark request needs neither a search nor an
// agent. The struct starts page at 1, the lowest page LiveCatalog::benchmark accepts when
// searching.
constexpr Record<BenchmarkQuery, 3> benchmark_query_record { "struct BenchmarkQuery",
    {
        field<&BenchmarkQuery::search>("search", Presence::defaulted),
        field<&BenchmarkQuery::agent>("agent", Presence::defaulted),
        field<&BenchmarkQuery::page>("page", Presence::defaulted),
    } };

// Page is defaulted here too, but the struct starts it at 0, which LiveCatalog::community refuses.
// A query that is to succeed therefore has to name a page of 1 or more.
constexpr Record<CommunityQuery, 3> community_query_record { "struct CommunityQuery",
    {
        field<&CommunityQuery::search>("search", Presence::defaulted),
        field<&CommunityQuery::channel>("channel", Presence::defaulted),
        field<&CommunityQuery::page>("page", Presence::defaulted),
    } };

constexpr Record<BenchmarkAgent, 2> benchmark_agent_record { "struct BenchmarkAgent",
    {
        field<&BenchmarkAgent::key>("key"),
        field<&BenchmarkAgent::name>("name"),
    } };

// The number in the template argument equals the number of field lines, here 7, so adding or
// removing a field means changing both. Only change may be absent.
constexpr Record<BenchmarkRow, 7> benchmark_row_record { "struct BenchmarkRow",
    {
        field<&BenchmarkRow::id>("id"),
        field<&BenchmarkRow::title>("title"),
        field<&BenchmarkRow::href>("href"),
        field<&BenchmarkRow::kind>("kind"),
        field<&BenchmarkRow::power>("power"),
        field<&BenchmarkRow::change>("change", Presence::optional),
        field<&BenchmarkRow::scores>("scores"),
    } };

// Both board and items are optional because LiveCatalog::benchmark reads just one of them, items
// for a search and board otherwise, and itself fails when the one it needs is absent.
constexpr Record<BenchmarkResponse, 4> benchmark_response_record { "struct BenchmarkResponse",
    {
        field<&BenchmarkResponse::at>("at", Presence::optional),
        field<&BenchmarkResponse::agents>("agents", Presence::defaulted),
        field<&BenchmarkResponse::board>("board", Presence::optional),
        field<&BenchmarkResponse::items>("items", Presence::optional),
    } };

constexpr Record<CommunityAuthor, 3> community_author_record { "struct CommunityAuthor",
    {
        field<&CommunityAuthor::id>("id", Presence::optional),
        field<&CommunityAuthor::name>("name", Presence::optional),
        field<&CommunityAuthor::staff>("staff", Presence::defaulted),
    } };

// Author is optional as a whole, and the author's own id and name are optional again, so a reader
// of a topic has to handle an absent author as well as one without a name.
constexpr Record<CommunityTopic, 9> community_topic_record { "struct CommunityTopic",
    {
        field<&CommunityTopic::id>("id"),
        field<&CommunityTopic::title>("title"),
        field<&CommunityTopic::body>("body"),
        field<&CommunityTopic::channel>("channel"),
        field<&CommunityTopic::author>("author", Presence::optional),
        field<&CommunityTopic::at>("at"),
        field<&CommunityTopic::replies>("replies"),
        field<&CommunityTopic::votes>("votes"),
        field<&CommunityTopic::locked>("locked"),
    } };

constexpr Record<CommunityPage, 2> community_page_record { "struct CommunityPage",
    {
        field<&CommunityPage::items>("items"),
        field<&CommunityPage::more>("more"),
    } };

constexpr Record<CommunityComment, 8> community_comment_record { "struct CommunityComment",
    {
        field<&CommunityComment::id>("id"),
        field<&CommunityComment::skill>("skill", Presence::optional),
        field<&CommunityComment::name>("name", Presence::optional),
        field<&CommunityComment::text>("text"),
        field<&CommunityComment::kind>("kind"),
        field<&CommunityComment::at>("at"),
        field<&CommunityComment::votes>("votes"),
        field<&CommunityComment::staff>("staff", Presence::defaulted),
    } };

constexpr Record<CommentPage, 1> comment_page_record { "struct CommentPage",
    { field<&CommentPage::comments>("comments") } };

// The outgoing counterpart of BenchmarkResponse: agents, rows and more carry no Presence mark,
// since LiveCatalog::benchmark fills them in each page it returns.
constexpr Record<BenchmarkPage, 4> benchmark_page_record { "struct BenchmarkPage",
    {
        field<&BenchmarkPage::updated_at>("updatedAt", Presence::optional),
        field<&BenchmarkPage::agents>("agents"),
        field<&BenchmarkPage::rows>("rows"),
        field<&BenchmarkPage::more>("more"),
    } };

} // namespace

// The definitions stand outside the unnamed namespace because they belong to static members
// declared in listings.h, while the records above stay private to this source file. A struct that
// declares a json_table needs its definition exactly once in the program.
const util::json::Table<BenchmarkQuery> BenchmarkQuery::json_table = benchmark_query_record;

const util::json::Table<CommunityQuery> CommunityQuery::json_table = community_query_record;

const util::json::Table<BenchmarkAgent> BenchmarkAgent::json_table = benchmark_agent_record;

const util::json::Table<BenchmarkRow> BenchmarkRow::json_table = benchmark_row_record;

const util::json::Table<BenchmarkResponse> BenchmarkResponse::json_table = benchmark_response_record;

const util::json::Table<CommunityAuthor> CommunityAuthor::json_table = community_author_record;

const util::json::Table<CommunityTopic> CommunityTopic::json_table = community_topic_record;

const util::json::Table<CommunityPage> CommunityPage::json_table = community_page_record;

const util::json::Table<CommunityComment> CommunityComment::json_table = community_comment_record;

const util::json::Table<CommentPage> CommentPage::json_table = comment_page_record;

const util::json::Table<BenchmarkPage> BenchmarkPage::json_table = benchmark_page_record;

} // namespace quv::live_catalog
