/*
 * Maps the topic and vote structs to their JSON member names. Each struct has a constant record
 * that pairs its members with names, and its static json_table is set from that record, which is
 * how the JSON code learns the layout. VoteResult also turns itself into a value for the window.
 */
#include "site/models/topic.h"

#include "util/json/record.h"

namespace quv::site::models {

namespace {

using util::json::field;
using util::json::Record;

using util::json::Presence::defaulted;

constexpr Record<Author, 2> author_record { "struct Author",
    {
        field<&Author::id>("id", defaulted),
        field<&Author::name>("name", defaulted),
    } };

// The order here is the order of the array form as well: moving a line changes which element a
// member is read from.
constexpr Record<Topic, 14> topic_record { "struct Topic",
    {
        field<&Topic::id>("id", defaulted),
        field<&Topic::channel>("channel", defaulted),
        field<&Topic::title>("title", defaulted),
        field<&Topic::body>("body", defaulted),
        field<&Topic::skill>("skill", defaulted),
        field<&Topic::replies>("replies", defaulted),
        field<&Topic::votes>("votes", defaulted),
        field<&Topic::voted>("voted", defaulted),
        field<&Topic::solved>("solved", defaulted),
        field<&Topic::locked>("locked", defaulted),
        field<&Topic::author>("author", defaulted),
        field<&Topic::mine>("mine", defaulted),
        field<&Topic::at>("at", defaulted),
        field<&Topic::last>("last", defaulted),
    } };

// Each element of items is a whole Topic, so a page relies on Topic's own table too.
constexpr Record<TopicPage, 2> topic_page_record { "struct TopicPage",
    {
        field<&TopicPage::items>("items", defaulted),
        field<&TopicPage::more>("more", defaulted),
    } };

constexpr Record<VoteResult, 2> vote_result_record { "struct VoteResult",
    {
        field<&VoteResult::voted>("voted", defaulted),
        field<&VoteResult::votes>("votes", defaulted),
    } };

} // namespace

// The records are compile-time constants, so they are ready whatever order the static tables are
// initialised in.
const util::json::Table<Author> Author::json_table = author_record;

const util::json::Table<Topic> Topic::json_table = topic_record;

const util::json::Table<TopicPage> TopicPage::json_table = topic_page_record;

const util::json::Table<VoteResult> VoteResult::json_table = vote_result_record;

util::json::Ordered VoteResult::to_value() const
{
    return util::json::to_json(*this);
}

} // namespace quv::site::models
