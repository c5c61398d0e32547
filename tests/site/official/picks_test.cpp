/*
 * Checks how recommended picks are read from loosely typed JSON, first through pick_of on single
 * values and then through the site_official_picks command over a scripted transport. In the
 * command tests a reply is queued before the call that uses it. A pick that does not read is
 * dropped from the list, while an envelope that does not read turns the whole answer into an
 * error.
 */
#include "site/commands/commands_fixture.h"

#include "site/official/bind.h"
#include "site/official/picks.h"

namespace quv::site::official {
namespace {

using json = nlohmann::ordered_json;

// A card for which nothing was read: its fields are null, except agents, which is an empty list.
// Answers are compared as dumped text, so the field order here matters too.
constexpr const char* empty_card
    = R"({"id":null,"slug":null,"recordType":null,"title":null,"description":null,"summary":null,"category":null,)"
      R"("repo":null,"stars":null,"price":null,"kind":null,"owner":null,"agents":[],"power":null})";

class Picks : public commands::CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        ASSERT_TRUE(bind_official_commands(dispatcher, state));
    }
};

TEST(PickOf, leaves_out_what_does_not_read_or_has_no_known_prefix)
{
    // The items fail for different reasons: a wrong JSON type, a prefix in capitals or with
    // nothing after it, an unknown prefix, both spellings of the note key at once, a null card, a
    // mistyped title or note, and a positional array with a seventh element.
    for (const char* item : { R"("k:abc")", "5", "null", R"({})", R"({"skill":"K:abc"})", R"({"skill":"k:"})",
             R"({"skill":"x:abc"})", R"({"skill":null})", R"({"skill":7})",
             R"({"skill":"k:abc","noteEn":"a","note_en":"b"})", R"({"skill":"k:abc","card":null})",
             R"({"skill":"k:abc","card":{"title":5}})", R"({"skill":"k:abc","note":5})",
             R"(["k:abc","skill",null,null,null,{},"extra"])" })
        EXPECT_EQ(pick_of(nlohmann::json::parse(item)), std::nullopt) << item;
}

TEST(PickOf, takes_the_last_of_a_repeated_key_inside_a_pick)
{
    // The JSON parser already keeps the last value of a repeated key, so pick_of sees one skill
    // and one card id.
    auto pick
        = pick_of(nlohmann::json::parse(R"({"skill":"x:no","skill":"u:paid","card":{"id":1,"id":"two"}})"));
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->skill, "u:paid");
    EXPECT_EQ(pick->card.id, "two");
}

TEST_F(Picks, answers_kept_picks_in_the_site_order)
{
    // Five entries go in and three come out. The bare string is dropped for its type and u:paid
    // for carrying both noteEn and note_en.
    transport.reply(200, R"({"items":[
        {"skill":"k:demo"},
        "k:string",
        {"skill":"b:bundle","kind":"paket","note":"  ","note_en":" Why not ","by":"Team",
         "card":{"id":42,"type":"bundle","title":"T","stars":"12.6","agents":"[\"claude\",\"codex\"]","price":3.5,
                 "power":null,"recordType":"ignored","extra":1}},
        ["p:item","skill","Neden"," ",null,["c1","slug","catalog"]],
        {"skill":"u:paid","noteEn":"a","note_en":"b"}],
        "other":true})");
    auto answer = call("site_official_picks", { { "ignored", 1 } });
    ASSERT_TRUE(answer.ok) << answer.value.dump();
    EXPECT_EQ(transport.last().url, "https://quvskills.example/api/onerilenler");
    // In b:bundle the blank note becomes null while the English note keeps its outer spaces. The
    // numeric id 42 becomes text, type fills recordType and the key recordType is ignored, 12.6
    // stars round to 13, a price of 3.5 rounds to 4, and agents is unpacked from a JSON string.
    // The p:item entry and its card are read by position.
    EXPECT_EQ(answer.value.dump(),
        std::string("[") + R"({"skill":"k:demo","kind":"","note":null,"noteEn":null,"by":null,"card":)"
            + empty_card + "},"
            + R"({"skill":"b:bundle","kind":"paket","note":null,"noteEn":" Why not ","by":"Team","card":)"
            + R"({"id":"42","slug":null,"recordType":"bundle","title":"T","description":null,"summary":null,)"
            + R"("category":null,"repo":null,"stars":13,"price":4,"kind":null,"owner":null,)"
            + R"("agents":["claude","codex"],"power":null}},)"
            + R"({"skill":"p:item","kind":"skill","note":"Neden","noteEn":null,"by":null,"card":)"
            + R"({"id":"c1","slug":"slug","recordType":"catalog","title":null,"description":null,"summary":null,)"
            + R"("category":null,"repo":null,"stars":null,"price":null,"kind":null,"owner":null,"agents":[],)"
            + R"("power":null}}])");
}

TEST_F(Picks, answer_shapes)
{
    // A missing items key, an empty array and a positional answer with an empty list all mean no
    // picks, not an error.
    for (const char* body : { "{}", "[]", R"([[]])", R"({"items":[]})" }) {
        transport.reply(200, body);
        auto answer = call("site_official_picks");
        ASSERT_TRUE(answer.ok) << body << answer.value.dump();
        EXPECT_EQ(answer.value, json::array()) << body;
    }
    // Here items is present but not a list, or repeated, or the positional answer has a second
    // element, or text follows the document, or the body is empty. The error keeps the HTTP status
    // 200.
    for (const char* body :
        { R"({"items":{}})", R"({"items":null})", R"({"items":[],"items":[]})", "[[],[]]", R"({} x)", "" }) {
        transport.reply(200, body);
        EXPECT_EQ(call("site_official_picks").value,
            json({ { "code", "bad-response" }, { "kind", "server" }, { "status", 200 } }))
            << body;
    }
}

} // namespace
} // namespace quv::site::official
