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

Status read_value(util::json::Value& value, Author& out, util::json::Cursor& cursor)
{
    return util::json::read_record(value, out, cursor, author_record);
}
void write_value(util::json::Ordered& out, const Author& in)
{
    util::json::write_record(out, in, author_record);
}
Status read_value(util::json::Value& value, Topic& out, util::json::Cursor& cursor)
{
    return util::json::read_record(value, out, cursor, topic_record);
}
void write_value(util::json::Ordered& out, const Topic& in)
{
    util::json::write_record(out, in, topic_record);
}
Status read_value(util::json::Value& value, TopicPage& out, util::json::Cursor& cursor)
{
    return util::json::read_record(value, out, cursor, topic_page_record);
}
void write_value(util::json::Ordered& out, const TopicPage& in)
{
    util::json::write_record(out, in, topic_page_record);
}
Status read_value(util::json::Value& value, VoteResult& out, util::json::Cursor& cursor)
{
    return util::json::read_record(value, out, cursor, vote_result_record);
}
void write_value(util::json::Ordered& out, const VoteResult& in)
{
    util::json::write_record(out, in, vote_result_record);
}

util::json::Ordered VoteResult::to_value() const
{
    return util::json::to_json(*this);
}

} // namespace quv::site::models
