/*
 * Checks the list of replies under a topic: how the topic id becomes a comment target in the
 * request, and how the site's comments are turned into a bare array. Each answer is compared with
 * complete replies built from the empty one, so fields that are dropped or filled in show up as
 * well.
 */
#include "communities_fixture.h"

namespace quv::site::communities {
namespace {

constexpr const char* empty_reply
    = R"({"id":"","parent":null,"kind":"","text":"","at":"","name":null,"votes":0,"voted":false,"staff":false})";

json reply_with(const json& members)
{
    auto reply = json::parse(empty_reply);
    for (const auto& [key, value] : members.items())
        reply[key] = value;
    return reply;
}

class Replies : public CommunitiesTest { };

TEST_F(Replies, the_topic_is_a_checked_comment_target)
{
    // The id is trimmed and prefixed with konu:, whose colon is sent as %3A. Unlike a community
    // key it keeps its case, as the row of 120 capital letters shows.
    transport.reply(200, R"({"comments":[]})");
    EXPECT_EQ(call("site_community_replies", { { "topic", " 42 " } }).value, json::array());
    EXPECT_EQ(last_path(), "comments?skill=konu%3A42");
    transport.reply(200, "{}");
    EXPECT_TRUE(call("site_community_replies", { { "topic", std::string(120, 'K') } }).ok);
    EXPECT_EQ(last_path(), "comments?skill=konu%3A" + std::string(120, 'K'));
    for (const std::string& topic :
        { std::string("a/b"), std::string("a b"), std::string(), std::string(121, 'a') })
        EXPECT_EQ(
            call("site_community_replies", { { "topic", topic } }).value, validation("gecersiz", "topic"));
    // A topic that is not a string fails while the arguments are read, so the error is a plain
    // string, not a validation object.
    EXPECT_TRUE(call("site_community_replies", { { "topic", 5 } }).value.is_string());
    EXPECT_EQ(transport.sent(), 2u);
}

TEST_F(Replies, replies_are_the_bare_list_in_the_sites_order)
{
    struct Row {
        std::string body;
        json answer;
    };
    // A missing list is empty, but a list that is null or an object is an error. Unreadable votes
    // become 0, while a number in at or parent spoils the whole answer. In array form the outer
    // array holds the list and each reply has up to nine entries; ten are refused.
    const Row rows[] = {
        { R"({"comments":[{"id":"7"}]})", json::array({ reply_with({ { "id", "7" } }) }) },
        { R"({"comments":[{"id":"a"},{"id":"b","avatar":"x"},{"id":"c"}],"other":1})",
            json::array({ reply_with({ { "id", "a" } }), reply_with({ { "id", "b" } }),
                reply_with({ { "id", "c" } }) }) },
        { R"({"comments":[{"votes":"12","voted":"1","staff":1,"parent":"p","name":"Ada"}]})",
            json::array({ reply_with({ { "parent", "p" }, { "name", "Ada" }, { "votes", 12 },
                { "voted", true }, { "staff", true } }) }) },
        { R"({"comments":[{"votes":"x","staff":"yes"}]})", json::array({ json::parse(empty_reply) }) },
        { R"([[["r1",null,"Yorum","hi","now","Bo",2,true,false]]])",
            json::array(
                { json::parse(R"({"id":"r1","parent":null,"kind":"Yorum","text":"hi","at":"now","name":"Bo",)"
                              R"("votes":2,"voted":true,"staff":false})") }) },
        { "[]", json::array() },
        { R"({"comments":null})", bad_response(200) },
        { R"({"comments":{}})", bad_response(200) },
        { R"({"comments":[{"at":1700000000}]})", bad_response(200) },
        { R"({"comments":[{"kind":null}]})", bad_response(200) },
        { R"({"comments":[{"parent":5}]})", bad_response(200) },
        { R"({"comments":[{"id":"a","id":"a"}]})", bad_response(200) },
        { R"({"comments":[[1,2,3,4,5,6,7,8,9,10]]})", bad_response(200) },
        { "<html></html>", bad_response(200) },
        { "", bad_response(200) },
    };
    for (const auto& row : rows) {
        transport.reply(200, row.body);
        EXPECT_EQ(call("site_community_replies", { { "topic", "k1" } }).value, row.answer) << row.body;
    }
}

} // namespace
} // namespace quv::site::communities
