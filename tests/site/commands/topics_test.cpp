/*
 * Checks the topic and vote commands from both sides: how arguments are validated and turned into
 * request bodies, and how replies are read back into answers. Most tests are tables whose rows run
 * through call one after another on the same fixture, so request counts and the event sequence add
 * up across rows. Listing demands a session before it sends anything, whereas creating, updating
 * and voting are sent signed out as well and leave the decision to the site. The last test ties
 * the commands to the session: a 401 while signed in must clear it before the answer is given.
 */
#include "commands_fixture.h"

#include <fmt/format.h>

namespace quv::site::commands {
namespace {

// Serves both as the site's reply and as the expected answer, so the members have to stand in the
// exact order in which the command writes them. Doubled braces are literal braces to fmt; the id
// is inserted without JSON escaping.
std::string topic_json(std::string_view id)
{
    return fmt::format(
        R"({{"id":"{}","channel":"genel","title":"T","body":"B","skill":null,"replies":1,"votes":2,)"
        R"("voted":true,"solved":null,"locked":false,"author":{{"id":"u1","name":"Ada"}},"mine":true,)"
        R"("at":"2026-01-01","last":"x"}})",
        id);
}

// The items are raw JSON text: the caller joins several with commas, and may pass malformed
// members on purpose.
std::string page(std::string_view items, bool more)
{
    return fmt::format(R"({{"items":[{}],"more":{}}})", items, more);
}

// Page numbers start at 1.
std::string page_url(int number)
{
    return fmt::format("https://quvskills.example/api/konular?sira=yeni&sahip=ben&sayfa={}", number);
}

// The parameters are json rather than strings so that a test can pass a wrong type, such as the
// number 5 as title. A skill left out is sent as an explicit null, not as a missing member.
json new_topic(json channel, json title, json body, json skill = nullptr)
{
    return json { { "topic",
        { { "channel", channel }, { "title", title }, { "body", body }, { "skill", skill } } } };
}

class Topics : public CommandsTest { };

TEST_F(Topics, listing_reads_pages_until_the_site_has_no_more)
{
    sign_in();
    transport.reply(200, page(topic_json("a"), false));
    auto one = call("site_my_topics");
    ASSERT_TRUE(one.ok) << one.value.dump();
    EXPECT_EQ(transport.sent(), 1u);
    EXPECT_EQ(transport.last().url, page_url(1));
    EXPECT_EQ(one.value.dump(), "[" + topic_json("a") + "]");

    // One reply more than the cap of 20 pages is queued, so a loop that ran too far would get an
    // answer and show up in the request count instead of failing for lack of a reply.
    for (int number = 1; number <= 21; ++number)
        transport.reply(200, page(topic_json(fmt::format("t{}", number)) + "," + topic_json("same"), true));
    auto capped = call("site_my_topics");
    ASSERT_TRUE(capped.ok) << capped.value.dump();
    auto requests = transport.requests();
    // One request from the first listing plus 20 from this one. The site still says there is more,
    // so only the cap ends the loop.
    ASSERT_EQ(requests.size(), 21u);
    // Index 0 holds the request of the first listing, so page n sits at index n.
    for (int number = 1; number <= 20; ++number)
        EXPECT_EQ(requests[number].url, page_url(number));
    // 20 pages of two topics give 40. "same" occurs on each page and is kept every time, so the
    // listing neither removes duplicates nor reorders: page 20 starts at index (20 - 1) * 2 = 38.
    ASSERT_EQ(capped.value.size(), 40u);
    EXPECT_EQ(capped.value[0]["id"], "t1");
    EXPECT_EQ(capped.value[1]["id"], "same");
    EXPECT_EQ(capped.value[38]["id"], "t20");
    EXPECT_EQ(capped.value[39]["id"], "same");
}

TEST_F(Topics, the_first_failing_page_fails_the_listing)
{
    sign_in();
    // Two good pages precede the failure, which shows that topics already read are dropped rather
    // than returned as a partial list.
    transport.reply(200, page(topic_json("a"), true));
    transport.reply(200, page(topic_json("b"), true));
    transport.reply(500, R"({"error":"hata"})");
    auto answer = call("site_my_topics");
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value["kind"], "server") << answer.value.dump();
    EXPECT_EQ(answer.value["status"], 500);
    EXPECT_EQ(transport.sent(), 3u);
    EXPECT_EQ(transport.last().url, page_url(3));
}

TEST_F(Topics, listing_needs_a_session)
{
    // The missing session is noticed locally, before page 1 is requested.
    EXPECT_EQ(call("site_my_topics").value, json({ { "kind", "unauthenticated" } }));
    EXPECT_EQ(transport.sent(), 0u);
}

TEST_F(Topics, topics_are_read_strictly_and_written_with_their_own_members)
{
    sign_in();
    struct Row {
        const char* items;
        json answer;
    };
    // The first two rows are readable: absent members take defaults and unknown ones are ignored,
    // and a topic may also be an array with its values in member order, its author included. The
    // others must fail the whole page, because nothing is converted: a string or fraction is no
    // vote count, 1 is no boolean, null is no author, and a repeated member is refused rather than
    // the last one winning.
    const Row rows[] = {
        { R"({"id":"k1","title":"T","extra":1})",
            json::parse(
                R"([{"id":"k1","channel":"","title":"T","body":"","skill":null,"replies":0,"votes":0,)"
                R"("voted":false,"solved":null,"locked":false,"author":{"id":null,"name":""},"mine":false,)"
                R"("at":"","last":""}])") },
        { R"(["k2","fikir","T","B","urun:p1",3,4,true,"evet",true,[null,"Bo"],true,"now","l"])",
            json::parse(
                R"([{"id":"k2","channel":"fikir","title":"T","body":"B","skill":"urun:p1","replies":3,)"
                R"("votes":4,"voted":true,"solved":"evet","locked":true,"author":{"id":null,"name":"Bo"},)"
                R"("mine":true,"at":"now","last":"l"}])") },
        { R"({"id":"k1","votes":"4"})", bad_response(200) },
        { R"({"id":7})", bad_response(200) },
        { R"({"id":"k1","author":null})", bad_response(200) },
        { R"({"id":"k1","votes":1.5})", bad_response(200) },
        { R"({"id":"k1","voted":1})", bad_response(200) },
        { R"({"id":"k1","id":"k2"})", bad_response(200) },
    };
    for (const auto& row : rows) {
        transport.reply(200, page(row.items, false));
        EXPECT_EQ(call("site_my_topics").value, row.answer) << row.items;
    }
    // An empty array is a page in array form with all members left out, so it reads as no topics
    // and no further page. An empty body is not JSON and fails, as do a null list and a string for
    // "more".
    for (const char* body : { R"({"items":null})", R"({"more":"no"})", "", "[]" }) {
        transport.reply(200, body);
        auto answer = call("site_my_topics");
        EXPECT_EQ(answer.value, std::string_view(body) == "[]" ? json::array() : bad_response(200)) << body;
    }
}

TEST_F(Topics, create_checks_in_order_and_sends_nothing_on_failure)
{
    // These are the shortest accepted title and body, so a row that uses them can fail only
    // through the value it changes.
    const std::string title(6, 't');
    const std::string body(10, 'b');
    struct Row {
        json arguments;
        json error;
    };
    // The channel is compared exactly, without trimming or lower-casing, and comes first: the
    // second row also has an empty title but reports the channel. Titles are measured after
    // trimming, so "  12345  " counts as 5, one below the minimum of 6. A skill is refused for an
    // empty name, a leading hyphen, an underscore, an inner space, a non-ASCII letter, a prefix
    // other than "urun:", or a name of 122 characters.
    const Row rows[] = {
        { new_topic("Genel", title, body), validation("gecersiz", "channel") },
        { new_topic(" genel", "", body), validation("gecersiz", "channel") },
        { new_topic("genel", " \t ", body), validation("required", "title") },
        { new_topic("genel", "  12345  ", body), validation("too-short", "title") },
        { new_topic("genel", std::string(121, 't'), body), validation("too-long", "title") },
        { new_topic("genel", title, std::string(9, 'b')), validation("too-short", "body") },
        { new_topic("genel", title, std::string(4001, 'b')), validation("too-long", "body") },
        { new_topic("genel", title, body, "urun:"), validation("gecersiz", "skill") },
        { new_topic("genel", title, body, "-abc"), validation("gecersiz", "skill") },
        { new_topic("genel", title, body, "a_b"), validation("gecersiz", "skill") },
        { new_topic("genel", title, body, "konu:abc"), validation("gecersiz", "skill") },
        { new_topic("genel", title, body, "a b"), validation("gecersiz", "skill") },
        { new_topic("genel", title, body, "çay"), validation("gecersiz", "skill") },
        { new_topic("genel", title, body, std::string(122, 'a')), validation("gecersiz", "skill") },
        { new_topic("genel", title, body, "urun:" + std::string(122, 'a')), validation("gecersiz", "skill") },
    };
    for (const auto& row : rows)
        EXPECT_EQ(call("site_topic_create", row.arguments).value, row.error) << row.arguments.dump();
    EXPECT_EQ(transport.sent(), 0u);
}

TEST_F(Topics, create_sends_the_checked_topic)
{
    struct Row {
        json arguments;
        std::string body;
    };
    // The longest accepted skill name. The "urun:" prefix is not counted, so 126 characters in
    // total still pass.
    const std::string ref121(121, 'a');
    // The rows use the outer limits of 4000 for the body and 120 for the title. Trimming also
    // removes a no-break space, the skill is trimmed and lower-cased, and a blank skill becomes
    // null. The last row passes the topic as an array whose skill is left out.
    const Row rows[] = {
        { new_topic("yardim", "  Title!  ", std::string(4000, 'b')),
            R"({"body":")" + std::string(4000, 'b')
                + R"(","channel":"yardim","skill":null,"title":"Title!"})" },
        { new_topic("vitrin", std::string(120, 't'), " body texts \u00A0", " URUN:Abc-1 "),
            R"({"body":"body texts","channel":"vitrin","skill":"urun:abc-1","title":")"
                + std::string(120, 't') + R"("})" },
        { new_topic("fikir", "Title!", "body text!", "   "),
            R"({"body":"body text!","channel":"fikir","skill":null,"title":"Title!"})" },
        { new_topic("duyuru", "Title!", "body text!", ref121),
            R"({"body":"body text!","channel":"duyuru","skill":")" + ref121 + R"(","title":"Title!"})" },
        { new_topic("benchmark", "Title!", "body text!", "urun:" + ref121),
            R"({"body":"body text!","channel":"benchmark","skill":"urun:)" + ref121
                + R"(","title":"Title!"})" },
        { json { { "topic", json::array({ "genel", "Title!", "body text!" }) } },
            R"({"body":"body text!","channel":"genel","skill":null,"title":"Title!"})" },
    };
    for (const auto& row : rows) {
        transport.reply(201, R"({"id":"k9"})");
        auto answer = call("site_topic_create", row.arguments);
        ASSERT_TRUE(answer.ok) << answer.value.dump();
        EXPECT_EQ(answer.value, json({ { "id", "k9" } }));
        EXPECT_EQ(transport.last().url, "https://quvskills.example/api/konular");
        EXPECT_EQ(*transport.last().body, row.body);
    }
}

TEST_F(Topics, create_refusals_name_the_field_of_their_code)
{
    struct Row {
        int status;
        const char* body;
        json field;
    };
    // The field follows from the code, not from the status: 422 appears both with a field and
    // without one. An unknown code still fails but names no field.
    const Row rows[] = {
        { 422, R"({"error":"icerik"})", "body" },
        { 409, R"({"error":"skill"})", "skill" },
        { 422, R"({"error":"baska"})", nullptr },
    };
    for (const auto& row : rows) {
        transport.reply(row.status, row.body);
        auto answer = call("site_topic_create", new_topic("genel", "Title!", "body text!"));
        EXPECT_FALSE(answer.ok);
        // An absent field and a null one count as equal here, so the row with nullptr accepts
        // either form.
        EXPECT_EQ(answer.value.contains("field") ? answer.value["field"] : json(nullptr), row.field)
            << answer.value.dump();
    }
    // The new id is the result of a creation, so a success status without a readable body is an
    // error, and it keeps the status 201.
    transport.reply(201, "");
    EXPECT_EQ(call("site_topic_create", new_topic("genel", "Title!", "body text!")).value, bad_response(201));
}

TEST_F(Topics, update_sends_the_action_and_a_2xx_from_the_site_is_applied)
{
    struct Row {
        json action;
        std::string body;
    };
    // The action words are translated for the site. A delete drops the comment, while a solve
    // always sends one, null when none was given, and leaves its spaces alone. In array form the
    // second element is the comment.
    const Row rows[] = {
        { { { "action", "delete" }, { "comment", "ignored" } }, R"({"action":"sil","id":"k1"})" },
        { { { "action", "solve" } }, R"({"action":"cozuldu","comment":null,"id":"k1"})" },
        { { { "action", "solve" }, { "comment", " as typed " } },
            R"({"action":"cozuldu","comment":" as typed ","id":"k1"})" },
        { json::array({ "solve", "x" }), R"({"action":"cozuldu","comment":"x","id":"k1"})" },
        { json::array({ "delete" }), R"({"action":"sil","id":"k1"})" },
    };
    for (const auto& row : rows) {
        // The reply body has no influence on the outcome, so both an object and an empty body must
        // give a null success.
        for (const char* answer : { "{}", "" }) {
            transport.reply(200, answer);
            auto result = call("site_topic_update", { { "id", " k1 " }, { "action", row.action } });
            EXPECT_TRUE(result.ok) << row.action.dump() << result.value.dump();
            EXPECT_EQ(result.value, json(nullptr));
            EXPECT_EQ(*transport.last().body, row.body);
        }
    }
    // Spaces around an id are trimmed, as in the rows above, but a dot inside it is refused.
    EXPECT_EQ(call("site_topic_update", { { "id", "k.1" }, { "action", { { "action", "delete" } } } }).value,
        validation("gecersiz", "id"));
    // Five rows with two replies each make 10; the refused id adds none.
    EXPECT_EQ(transport.sent(), 10u);
}

TEST_F(Topics, unreadable_record_arguments_are_argument_errors)
{
    struct Row {
        const char* command;
        json arguments;
    };
    // Arguments that do not fit the expected shape are told apart from values that break a rule:
    // they give a text naming the command, not a validation object. The rows cover an unknown or
    // missing action, an extra element after "delete", a missing or numeric title, an array too
    // short to hold a body, and vote kinds that are unknown or differ only in case.
    const Row rows[] = {
        { "site_topic_update", { { "id", "k1" }, { "action", { { "action", "close" } } } } },
        { "site_topic_update", { { "id", "k1" }, { "action", { { "comment", "x" } } } } },
        { "site_topic_update", { { "id", "k1" }, { "action", json::array({ "delete", "x" }) } } },
        { "site_topic_create", { { "topic", { { "channel", "genel" }, { "body", "body text!" } } } } },
        { "site_topic_create", new_topic("genel", 5, "body text!") },
        { "site_topic_create", { { "topic", json::array({ "genel", "Title!" }) } } },
        { "site_vote", { { "kind", "Topic" }, { "id", "k1" } } },
        { "site_vote", { { "kind", "post" }, { "id", "k1" } } },
    };
    for (const auto& row : rows) {
        auto answer = call(row.command, row.arguments);
        EXPECT_FALSE(answer.ok);
        // This has to be an assertion, since get<std::string> throws on an object.
        ASSERT_TRUE(answer.value.is_string()) << row.arguments.dump() << answer.value.dump();
        EXPECT_NE(answer.value.get<std::string>().find(fmt::format("for command `{}`", row.command)),
            std::string::npos)
            << answer.value.dump();
    }
    EXPECT_EQ(transport.sent(), 0u);
}

TEST_F(Topics, votes_on_topics_and_comments)
{
    transport.reply(200, R"({"voted":true,"votes":5})");
    auto topic = call("site_vote", { { "kind", "topic" }, { "id", "k1" } });
    ASSERT_TRUE(topic.ok) << topic.value.dump();
    EXPECT_EQ(topic.value.dump(), R"({"voted":true,"votes":5})");
    EXPECT_EQ(transport.last().url, "https://quvskills.example/api/konular");
    EXPECT_EQ(*transport.last().body, R"({"action":"oy","id":"k1"})");

    // A comment vote carries its trimmed id in the path and sends no body, unlike the topic vote
    // above. A missing "voted" reads as false.
    transport.reply(200, R"({"votes":4})");
    auto comment = call("site_vote", { { "kind", "comment" }, { "id", " c-7 " } });
    ASSERT_TRUE(comment.ok) << comment.value.dump();
    EXPECT_EQ(comment.value.dump(), R"({"voted":false,"votes":4})");
    auto sent = transport.last();
    EXPECT_EQ(sent.url, "https://quvskills.example/api/comments/c-7/vote");
    EXPECT_EQ(sent.method, transport::Method::Post);
    EXPECT_FALSE(sent.body.has_value());
    // A request without a body must not announce a content type.
    for (const auto& header : sent.headers)
        EXPECT_NE(header.name, "Content-Type");

    // Absent members have defaults, but a wrong type or an empty body is still a bad response.
    for (const char* body : { R"({"voted":"yes"})", "", R"({"votes":"4"})" }) {
        transport.reply(200, body);
        EXPECT_EQ(call("site_vote", { { "kind", "comment" }, { "id", "c1" } }).value, bad_response(200))
            << body;
    }
    // The id becomes part of the path, so slashes and dots must be refused before the address is
    // built. The total is the two good votes plus the three unreadable replies.
    EXPECT_EQ(
        call("site_vote", { { "kind", "comment" }, { "id", "../x" } }).value, validation("gecersiz", "id"));
    EXPECT_EQ(transport.sent(), 5u);
}

TEST_F(Topics, a_401_while_signed_in_drops_the_session_before_every_answer)
{
    struct Row {
        const char* command;
        json arguments;
    };
    const Row rows[] = {
        { "site_my_topics", json::object() },
        { "site_topic_create", new_topic("genel", "Title!", "body text!") },
        { "site_topic_update", { { "id", "k1" }, { "action", { { "action", "delete" } } } } },
        { "site_vote", { { "kind", "comment" }, { "id", "c1" } } },
        { "site_my_comments", json::object() },
        { "site_comment_create", { { "comment", { { "target", "konu:k1" }, { "text", "hello" } } } } },
    };
    for (const auto& row : rows) {
        // The previous row ended with the session dropped, so each row has to sign in again.
        sign_in();
        // The baseline is taken after sign_in, so that events logged by it or by earlier rows are
        // not counted.
        auto before = sequence().size();
        transport.reply(401, R"({"error":"oturum"})");
        auto answer = call(row.command, row.arguments);
        EXPECT_EQ(answer.value, json({ { "kind", "unauthenticated" } })) << row.command;
        auto names = sequence();
        ASSERT_EQ(names.size(), before + 2) << row.command;
        // The order matters: a caller reacting to the refusal must find the session already gone.
        EXPECT_EQ(names[before], "site-session") << row.command;
        EXPECT_EQ(names[before + 1], "answer") << row.command;
        EXPECT_FALSE(state->client->token()) << row.command;
    }
}

} // namespace
} // namespace quv::site::commands
