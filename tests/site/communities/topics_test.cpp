/*
 * Checks the topic commands of a community: listing, opening one and creating one. Prepared
 * replies stand in for the site, so each test can pin both the path or body that was sent and the
 * answer that was read. Arguments out of bounds are either adjusted, as with page, sort and
 * search, or refused before a request is made, as with ids, titles and bodies; the counts of sent
 * requests tell the two apart.
 */
#include "communities_fixture.h"

namespace quv::site::communities::topics_test {
namespace {

// The page test has an empty_page of its own; the topics_test namespace keeps the two apart even
// when both land in one translation unit.
constexpr const char* empty_page = R"({"items":[],"more":false})";
constexpr const char* empty_topic
    = R"({"id":"","channel":"","title":"","body":"","skill":null,"replies":0,"votes":0,"voted":false,)"
      R"("solved":null,"locked":false,"pinned":false,"community":null,"author":{"id":null,"name":"","staff":false},)"
      R"("mine":false,"at":"","last":""})";

json topic_with(const json& members)
{
    // Members are replaced whole, so a changed author has to be given with all three of its
    // fields.
    auto topic = json::parse(empty_topic);
    for (const auto& [key, value] : members.items())
        topic[key] = value;
    return topic;
}

class Topics : public CommunitiesTest { };

TEST_F(Topics, list_query_clamps_the_page_keeps_known_sorts_and_cuts_the_search)
{
    struct Row {
        json arguments;
        std::string path;
    };
    // The page is held between 1 and 20, so 0 goes out as 1 and 4294967295 as 20. A sort must
    // match a known name exactly; "Yeni" and " yeni" are left out without an error. The search is
    // cut to 60 code points: 61 emoji leave 60, each four bytes or twelve characters once
    // percent-encoded, so none is split. A blank search is not sent.
    const Row rows[] = {
        { { { "id", "Club" } }, "konular?topluluk=club&sayfa=1" },
        { { { "id", " Club " }, { "q", nullptr }, { "sort", nullptr }, { "page", nullptr } },
            "konular?topluluk=club&sayfa=1" },
        { { { "id", "club" }, { "page", 0 } }, "konular?topluluk=club&sayfa=1" },
        { { { "id", "club" }, { "page", 20 } }, "konular?topluluk=club&sayfa=20" },
        { { { "id", "club" }, { "page", 21 } }, "konular?topluluk=club&sayfa=20" },
        { { { "id", "club" }, { "page", 4294967295u } }, "konular?topluluk=club&sayfa=20" },
        { { { "id", "club" }, { "q", "  " } }, "konular?topluluk=club&sayfa=1" },
        { { { "id", "club" }, { "q", " a b " }, { "sort", "hafta" }, { "page", 3 } },
            "konular?topluluk=club&q=a%20b&sira=hafta&sayfa=3" },
        { { { "id", "club" }, { "q", repeated("x", 61) } },
            "konular?topluluk=club&q=" + repeated("x", 60) + "&sayfa=1" },
        { { { "id", "club" }, { "q", repeated("\U0001F600", 61) } },
            "konular?topluluk=club&q=" + repeated("%F0%9F%98%80", 60) + "&sayfa=1" },
        { { { "id", "club" }, { "sort", "yeni" } }, "konular?topluluk=club&sira=yeni&sayfa=1" },
        { { { "id", "club" }, { "sort", "gundem" } }, "konular?topluluk=club&sira=gundem&sayfa=1" },
        { { { "id", "club" }, { "sort", "cevapsiz" } }, "konular?topluluk=club&sira=cevapsiz&sayfa=1" },
        { { { "id", "club" }, { "sort", "Yeni" } }, "konular?topluluk=club&sayfa=1" },
        { { { "id", "club" }, { "sort", " yeni" } }, "konular?topluluk=club&sayfa=1" },
        { { { "id", "club" }, { "sort", "eski" } }, "konular?topluluk=club&sayfa=1" },
    };
    for (const auto& row : rows) {
        transport.reply(200, empty_page);
        auto answer = call("site_community_topics", row.arguments);
        ASSERT_TRUE(answer.ok) << answer.value.dump();
        EXPECT_EQ(last_path(), row.path) << row.arguments.dump();
        EXPECT_EQ(answer.value.dump(), empty_page);
    }
    EXPECT_EQ(call("site_community_topics", { { "id", "a/b" } }).value, validation("gecersiz", "community"));
    // One request per row: the refused key "a/b" added none.
    EXPECT_EQ(transport.sent(), std::size(rows));
}

TEST_F(Topics, page_arguments_outside_the_unsigned_range_are_argument_errors)
{
    // The page has to be a whole number of 32 unsigned bits. 4294967296 is one too many, while
    // 4294967295 is accepted and clamped in the test above; 2.0 and "2" fail by type. The error is
    // a plain string because the command itself never ran.
    for (const json& page : { json(-1), json(4294967296u), json(2.0), json("2") }) {
        auto answer = call("site_community_topics", { { "id", "club" }, { "page", page } });
        EXPECT_FALSE(answer.ok);
        EXPECT_TRUE(answer.value.is_string()) << page.dump();
    }
    EXPECT_EQ(transport.sent(), 0u);
}

TEST_F(Topics, one_topic_keeps_the_id_case_and_needs_a_topic_in_the_answer)
{
    // A topic id is trimmed but keeps its case, unlike the community key, and the unknown member
    // extra is dropped.
    transport.reply(200, R"({"topic":{"id":"Ab1","title":"T","extra":{}}})");
    auto answer = call("site_community_topic", { { "id", " Ab1 " } });
    EXPECT_EQ(last_path(), "konular?id=Ab1");
    EXPECT_EQ(answer.value, topic_with({ { "id", "Ab1" }, { "title", "T" } }));
    // A missing or null topic is reported with status 200 although the reply was a 202; the
    // unreadable topic further down keeps its own 203.
    for (const char* body : { "{}", R"({"topic":null})" }) {
        transport.reply(202, body);
        EXPECT_EQ(call("site_community_topic", { { "id", "Ab1" } }).value, bad_response(200)) << body;
    }
    transport.reply(203, R"({"topic":5})");
    EXPECT_EQ(call("site_community_topic", { { "id", "Ab1" } }).value, bad_response(203));
    for (const std::string& id : { std::string("a.b"), std::string(121, 'a'), std::string() })
        EXPECT_EQ(call("site_community_topic", { { "id", id } }).value, validation("gecersiz", "id"));
    // Four requests for the four prepared replies; the three bad ids sent nothing.
    EXPECT_EQ(transport.sent(), 4u);
}

TEST_F(Topics, topics_are_read_strictly_for_texts_and_leniently_for_counts_and_flags)
{
    struct Row {
        std::string items;
        json answer;
    };
    // Counts and flags are lenient: "12" gives 12, "x" gives 0, 2 is true and "yes" is false. The
    // array form lists the 16 fields in order. Its author has just two entries, so staff stays at
    // its default of false.
    const Row rows[] = {
        { R"({"replies":"12","voted":"true","locked":2,"pinned":"1","skill":null})",
            topic_with({ { "replies", 12 }, { "voted", true }, { "locked", true }, { "pinned", true } }) },
        { R"({"replies":"x","voted":"yes","author":{"id":"u1","name":"Ada","staff":1},"community":"club"})",
            topic_with({ { "author", { { "id", "u1" }, { "name", "Ada" }, { "staff", true } } },
                { "community", "club" } }) },
        { R"(["k1","genel","T","B",null,1,2,true,"ok",false,true,"club",[null,"Bo"],true,"at","l"])",
            json::parse(
                R"({"id":"k1","channel":"genel","title":"T","body":"B","skill":null,"replies":1,"votes":2,)"
                R"("voted":true,"solved":"ok","locked":false,"pinned":true,"community":"club",)"
                R"("author":{"id":null,"name":"Bo","staff":false},"mine":true,"at":"at","last":"l"})") },
    };
    for (const auto& row : rows) {
        transport.reply(200, R"({"items":[)" + row.items + R"(],"more":"1"})");
        auto answer = call("site_community_topics", { { "id", "club" } });
        ASSERT_TRUE(answer.ok) << answer.value.dump();
        EXPECT_EQ(answer.value["items"][0], row.answer) << row.items;
        EXPECT_EQ(answer.value["more"], true);
    }
    // One bad topic spoils the whole list: a null title, a numeric id, a null author, a duplicate
    // key or a 17th array entry. A null items is refused as well, while a missing one gives the
    // empty page below.
    for (const char* body : { R"({"items":null})", R"({"items":[{"title":null}]})", R"({"items":[{"id":5}]})",
             R"({"items":[{"author":null}]})", R"({"items":[{"id":"a","id":"b"}]})",
             R"({"items":[[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17]]})", "<html>" }) {
        transport.reply(200, body);
        EXPECT_EQ(call("site_community_topics", { { "id", "club" } }).value, bad_response(200)) << body;
    }
    transport.reply(200, "{}");
    EXPECT_EQ(call("site_community_topics", { { "id", "club" } }).value.dump(), empty_page);
}

TEST_F(Topics, new_topic_checks_in_order_counts_utf16_and_caps_the_encoded_body)
{
    struct Row {
        json arguments;
        std::string outcome;
    };
    // The community is checked first, then the title, then the body, which is why the early rows
    // can leave the body empty. Lengths are taken after trimming: "abcde" is too short and
    // "Title!" passes. They count UTF-16 units, two per emoji, so 61 emoji make 122 against a
    // title limit of 120 and 2001 make 4002 against a body limit of 4000.
    const Row rows[] = {
        { { { "id", "a b" }, { "title", "" }, { "body", "" } }, "gecersiz/community" },
        { { { "id", "club" }, { "title", "  abcde  " }, { "body", "" } }, "too-short/title" },
        { { { "id", "club" }, { "title", "   " }, { "body", "" } }, "required/title" },
        { { { "id", "club" }, { "title", repeated("\U0001F600", 61) }, { "body", "" } }, "too-long/title" },
        { { { "id", "club" }, { "title", "Title!" }, { "body", "  " } }, "required/body" },
        { { { "id", "club" }, { "title", "Title!" }, { "body", "123456789" } }, "too-short/body" },
        { { { "id", "club" }, { "title", "Title!" }, { "body", repeated("\U0001F600", 2001) } },
            "too-long/body" },
    };
    for (const auto& row : rows) {
        auto answer = call("site_community_topic_create", row.arguments);
        auto slash = row.outcome.find('/');
        EXPECT_EQ(answer.value, validation(row.outcome.substr(0, slash), row.outcome.substr(slash + 1)))
            << row.arguments.dump();
    }
    // Each U+0001 is a six-byte escape once encoded.
    auto large = call("site_community_topic_create",
        { { "id", "club" }, { "title", "Title!" }, { "body", repeated("\x01", 4000) } });
    // The 4000 characters pass the length check but encode to 24000 bytes, so the size of the
    // encoded body is a separate limit.
    EXPECT_EQ(large.value, json({ { "kind", "tooLarge" } }));
    EXPECT_EQ(transport.sent(), 0u);

    transport.reply(201, R"({"id":"k9","x":1})");
    auto created = call("site_community_topic_create",
        { { "id", " My-Club " }, { "title", " " + repeated("t", 120) + " " },
            { "body", repeated("\U0001F600", 2000) } });
    EXPECT_EQ(created.value.dump(), R"({"id":"k9"})");
    EXPECT_EQ(last_path(), "konular");
    // The title and body sit exactly at their limits of 120 and 4000 units. The channel genel is
    // not among the arguments but is sent all the same, and the keys go out in alphabetical order.
    EXPECT_EQ(transport.last().body.value_or(""),
        R"({"body":")" + repeated("\U0001F600", 2000) + R"(","channel":"genel","title":")"
            + repeated("t", 120) + R"(","topluluk":"my-club"})");

    // 4000 euro signs take 12000 bytes in UTF-8 and still fit under the size limit.
    transport.reply(201, R"({"id":"k10"})");
    EXPECT_TRUE(call("site_community_topic_create",
        { { "id", "club" }, { "title", "Title!" }, { "body", repeated("\u20ac", 4000) } })
                    .ok);
    // The site names no field for icerik; the answer adds body.
    transport.reply(422, R"({"error":"icerik"})");
    EXPECT_EQ(call("site_community_topic_create",
                  { { "id", "club" }, { "title", "Title!" }, { "body", "long enough" } })
                  .value,
        json({ { "code", "icerik" }, { "field", "body" }, { "kind", "validation" } }));
    // The topic was accepted with a 201, but without a text id there is nothing to hand back, so
    // the call fails with that status.
    transport.reply(201, R"({"id":5})");
    EXPECT_EQ(call("site_community_topic_create",
                  { { "id", "club" }, { "title", "Title!" }, { "body", "long enough" } })
                  .value,
        bad_response(201));
}

} // namespace
} // namespace quv::site::communities::topics_test
