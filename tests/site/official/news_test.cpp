/*
 * Checks the news feed at two levels. The NewsOf tests take one element through parsing, the raw
 * record and the kind and id rules, and compare the written JSON or expect the element to be left
 * out. The News tests run the bound command against prepared replies and check the page argument,
 * the request URL, the next page and the error answers. The main split is that an unreadable item
 * disappears quietly, while an unreadable page fails the call.
 */
#include "site/commands/commands_fixture.h"

#include "site/official/bind.h"
#include "site/official/news.h"
#include "site/official/records.h"

#include <fmt/format.h>

namespace quv::site::official {
namespace {

using json = nlohmann::ordered_json;

constexpr std::string_view feed = "https://quvskills.example/api/yenilikler";

// An item as the window gets it, from the members that differ from the
// defaults.
std::string written(std::string_view kind, std::string_view id, std::string_view rest = "")
{
    // The doubled braces are the format library's escape for literal ones. The keys stand in
    // output order, because results are compared as text.
    json out = json::parse(fmt::format(
        R"({{"kind":"{}","id":"{}","at":0,"slug":null,"title":null,"description":null,"category":null,)"
        R"("repo":null,"stars":null,"price":null,"agents":[],"power":null,"postType":null,"body":null,)"
        R"("likes":0,"replies":0,"product":null,"author":null,"tier":null,"skill":null,"version":null,)"
        R"("note":null,"bench":null,"name":null,"about":null,"avatar":null,"cover":null,"members":null,)"
        R"("visibility":null}})",
        kind, id));
    // Parsing an empty string would throw, so no members means no update. Updating an ordered
    // object replaces values in place and keeps the key order.
    if (!rest.empty())
        out.update(json::parse(rest));
    return out.dump();
}

// One element of the feed as the page reads it: its value, then the record,
// then the kind and id rules.
std::optional<std::string> read_item(std::string_view element)
{
    // Parsing to a value first means a repeated key inside an item has already collapsed to its
    // last value when the record is read.
    auto raw = from_held<RawNewsItem>(nlohmann::json::parse(element));
    if (!raw)
        return std::nullopt;
    // Reading the record is not enough: this step can still refuse an item, for an unknown kind or
    // for want of an id.
    auto item = news_of(std::move(*raw));
    if (!item)
        return std::nullopt;
    return util::json::to_json(*item).dump();
}

TEST(NewsOf, keeps_the_known_kinds_only)
{
    // Kinds are matched exactly, so "Skill" with a capital and " skill" with a leading space are
    // left out along with the unknown ones.
    for (const char* kind : { "mcp", "urun", "repo", "paket", "skill", "surum", "duyuru", "topluluk", "guncelleme" })
        EXPECT_EQ(read_item(fmt::format(R"({{"kind":"{}","id":"a"}})", kind)), written(kind, "a")) << kind;
    for (const char* item : { R"({"kind":"Skill","id":"a"})", R"({"kind":"ipucu","id":"a"})",
             R"({"kind":"","id":"a"})", R"({"id":"a"})", R"({"kind":null,"id":"a"})", R"({"kind":3,"id":"a"})",
             R"({"kind":" skill","id":"a"})" })
        EXPECT_EQ(read_item(item), std::nullopt) << item;
}

TEST(NewsOf, takes_the_id_from_the_slug_when_absent)
{
    struct Row {
        const char* item;
        std::optional<std::string> expected;
    };
    // A null or empty id falls back to the slug, but a blank " " counts as an id. Numbers are
    // turned into text as they were written, so 4.0 stays "4.0" and does not become "4". With
    // neither an id nor a slug to use, the item is left out.
    const Row rows[] = {
        { R"({"kind":"skill","slug":"abc"})", written("skill", "abc", R"({"slug":"abc"})") },
        { R"({"kind":"skill","id":null,"slug":"abc"})", written("skill", "abc", R"({"slug":"abc"})") },
        { R"({"kind":"skill","id":"x","slug":"abc"})", written("skill", "x", R"({"slug":"abc"})") },
        { R"({"kind":"skill","id":42})", written("skill", "42") },
        { R"({"kind":"skill","id":4.0})", written("skill", "4.0") },
        { R"({"kind":"skill","id":"","slug":"abc"})", written("skill", "abc", R"({"slug":"abc"})") },
        { R"({"kind":"skill","id":" "})", written("skill", " ") },
        { R"({"kind":"skill"})", std::nullopt },
        { R"({"kind":"skill","slug":""})", std::nullopt },
        { R"({"kind":"skill","id":true,"slug":null})", std::nullopt },
        { R"({"kind":"skill","slug":5})", std::nullopt },
    };
    for (const auto& row : rows)
        EXPECT_EQ(read_item(row.item), row.expected) << row.item;
}

TEST(NewsOf, picks_the_note_from_notes_then_note)
{
    struct Row {
        const char* members;
        const char* note;
    };
    // The first text that is not empty wins, with notes ahead of note. Blanks count as text and
    // are not trimmed, so " " is a valid note; two empty strings give null.
    const Row rows[] = {
        { R"("notes":"","note":"hello")", R"("hello")" },
        { R"("notes":"a","note":"b")", R"("a")" },
        { R"("notes":null,"note":" ")", R"(" ")" },
        { R"("notes":" x ")", R"(" x ")" },
        { R"("notes":"","note":"")", "null" },
        { "", "null" },
    };
    for (const auto& row : rows) {
        // A row without members needs its own form, since the template would leave a trailing
        // comma that does not parse.
        std::string element = row.members[0] ? fmt::format(R"({{"kind":"urun","id":"p",{}}})", row.members)
                                              : R"({"kind":"urun","id":"p"})";
        EXPECT_EQ(read_item(element), written("urun", "p", fmt::format(R"({{"note":{}}})", row.note))) << element;
    }
}

TEST(NewsOf, nested_records_that_fail_leave_the_item_out)
{
    // A broken author, product or bench removes the item rather than just the nested part. The
    // bench array has four elements where the record has three fields, so length alone can fail
    // it. Title and visibility are strict as well.
    for (const char* item : { R"({"kind":"duyuru","id":"a","author":{"name":null}})",
             R"({"kind":"duyuru","id":"a","author":{"name":"N","handle":3}})",
             R"({"kind":"duyuru","id":"a","author":"ada"})", R"({"kind":"urun","id":"a","product":"p"})",
             R"({"kind":"urun","id":"a","product":{"title":1}})", R"({"kind":"urun","id":"a","bench":{"state":1}})",
             R"({"kind":"urun","id":"a","bench":["olcum",1,2,3]})", R"({"kind":"skill","id":"a","title":5})",
             R"({"kind":"skill","id":"a","visibility":false})" })
        EXPECT_EQ(read_item(item), std::nullopt) << item;
}

TEST(NewsOf, reads_nested_records_and_lenient_members)
{
    // Numbers may come as strings and are rounded with halves going away from zero: "12.5" gives
    // 13, -2.5 gives -3 and "70.5" gives 71. This differs from lenient_int, which cuts fractions
    // off. The unreadable members "x" becomes null, while null likes become 0. Flags follow the
    // exact-string rule, so "1" is true and "TRUE" is false. The agents arrive as a string holding
    // an array, and the product by position.
    auto item = read_item(R"({"kind":"surum","id":"v1","at":"1700000000000.4","stars":"12.5","likes":null,
        "replies":"3","agents":"[\"claude\",\"codex\"]","price":2.5,"power":-2.5,"members":"x",
        "version":2,"type":"surum","extra":{"ignored":true},
        "author":{"id":7,"name":"Ada","verified":"1","staff":"TRUE","avatar":null},
        "product":["u:p","Paid",9.6],
        "bench":{"state":"olcum","before":"70.5","after":80}})");
    EXPECT_EQ(item,
        written("surum", "v1",
            R"({"at":1700000000000,"stars":13,"replies":3,"agents":["claude","codex"],"price":3,"power":-3,)"
            R"("version":"2","postType":"surum",)"
            R"("author":{"id":"7","name":"Ada","handle":null,"mate":null,"avatar":null,"verified":true,"staff":false},)"
            R"("product":{"id":"u:p","title":"Paid","price":10},)"
            R"("bench":{"state":"olcum","before":71,"after":80}})"));
}

TEST(NewsOf, reads_the_array_form_by_position)
{
    // Holds the thirty fields in record order with the closing bracket left off, so that the same
    // text can be ended as it is or given one more element. The nulls stand for product, author
    // and bench, which the object below leaves out.
    std::string thirty = R"(["topluluk","c1",5,"slug","t","d","cat","o/r",1,2,["a"],3,"duyuru","b",4,5,)"
                         R"(null,null,"pro","k:s","1.0","notes","note",null,"Name","About","av","cv",9,"acik")";
    auto object = read_item(R"({"kind":"topluluk","id":"c1","at":5,"slug":"slug","title":"t","description":"d",
        "category":"cat","repo":"o/r","stars":1,"price":2,"agents":["a"],"power":3,"type":"duyuru","body":"b",
        "likes":4,"replies":5,"tier":"pro","skill":"k:s","version":"1.0","notes":"notes","note":"note",
        "name":"Name","about":"About","avatar":"av","cover":"cv","members":9,"visibility":"acik"})");
    // Without this check two absent results would compare equal and the test would pass without
    // reading anything.
    ASSERT_TRUE(object);
    EXPECT_EQ(read_item(thirty + "]"), object);
    // A thirty-first element fails the item even though it is only null.
    EXPECT_EQ(read_item(thirty + ",null]"), std::nullopt);
    // A short array leaves the remaining fields at their defaults, but an empty one has no kind
    // and no id.
    EXPECT_EQ(read_item(R"(["skill","short"])"), written("skill", "short"));
    EXPECT_EQ(read_item("[]"), std::nullopt);
    // Lenient members of a wrong type fall back to their defaults, unlike title or author, which
    // cost the item.
    EXPECT_EQ(read_item(R"({"kind":"skill","id":"a","agents":5,"at":{},"likes":[1]})"), written("skill", "a"));
}

TEST(NewsOf, takes_the_last_of_a_repeated_key_inside_an_item)
{
    // A title of 5 would normally drop the item. It does no harm here because the later "Bundle"
    // has replaced it before types are checked.
    EXPECT_EQ(read_item(R"({"kind":"paket","id":"b1","title":5,"title":"Bundle","tier":"a","tier":"b"})"),
        written("paket", "b1", R"({"title":"Bundle","tier":"b"})"));
}

class News : public commands::CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        ASSERT_TRUE(bind_official_commands(dispatcher, state));
    }
};

TEST_F(News, reads_only_pages_one_to_five)
{
    struct Row {
        json arguments;
        std::string page;
    };
    // A missing or null page means page 1. An empty expected page marks a row that must be
    // refused; 4294967295 is the largest unsigned 32-bit value and checks that a huge page is
    // refused by range too.
    const Row rows[] = {
        { json::object(), "1" },
        { { { "page", nullptr } }, "1" },
        { { { "page", 2 } }, "2" },
        { { { "page", 5 } }, "5" },
        { { { "page", 0 } }, "" },
        { { { "page", 6 } }, "" },
        { { { "page", 4294967295u } }, "" },
    };
    for (const auto& row : rows) {
        // The count is taken before the call because earlier rows have already sent requests.
        auto before = transport.sent();
        // A reply is prepared only for rows that should reach the site.
        if (!row.page.empty())
            transport.reply(200, "{}");
        auto answer = call("site_official_news", row.arguments);
        if (row.page.empty()) {
            EXPECT_EQ(answer.value, validation("sayfa", "page")) << row.arguments.dump();
            EXPECT_EQ(transport.sent(), before);
            continue;
        }
        ASSERT_TRUE(answer.ok) << answer.value.dump();
        EXPECT_EQ(transport.last().url, std::string(feed) + "?sayfa=" + row.page);
        EXPECT_EQ(answer.value.dump(), R"({"items":[],"next":null})");
    }
    // Negative, quoted and fractional pages fail while the argument is being read, so the answer
    // is a plain string. That differs from 0 or 6, which read well and then break the range rule.
    for (json page : { json(-1), json("2"), json(1.5) }) {
        auto answer = call("site_official_news", { { "page", page } });
        EXPECT_FALSE(answer.ok);
        EXPECT_TRUE(answer.value.is_string()) << answer.value.dump();
    }
}

TEST_F(News, answers_next_only_for_a_page_the_feed_serves)
{
    // The site's next value is held to the same range of 1 to 5 as the argument, so following it
    // cannot lead to a refused page: 5 is passed on, 6 becomes null. It may be a numeric string,
    // and one that cannot be read gives null instead of an error.
    for (auto [next, expected] : { std::pair { "2", json(2) }, std::pair { "5", json(5) },
             std::pair { "\"2\"", json(2) }, std::pair { "6", json(nullptr) }, std::pair { "999", json(nullptr) },
             std::pair { "0", json(nullptr) }, std::pair { "1000", json(nullptr) }, std::pair { "-1", json(nullptr) },
             std::pair { "\"abc\"", json(nullptr) }, std::pair { "null", json(nullptr) } }) {
        // The number 5 and the item of unknown kind are there to show that useless items leave an
        // empty list and do not disturb next.
        transport.reply(200, fmt::format(R"({{"items":[5,{{"kind":"x","id":"a"}}],"next":{}}})", next));
        auto answer = call("site_official_news");
        ASSERT_TRUE(answer.ok) << answer.value.dump();
        EXPECT_EQ(answer.value["items"], json::array()) << next;
        EXPECT_EQ(answer.value["next"], expected) << next;
    }
}

TEST_F(News, keeps_the_readable_items_in_the_site_order)
{
    // Three of the eight elements survive, in their original order: the first skill, the repo in
    // array form, and the community, which takes its id from the slug and has its members rounded
    // from "12.5" to 13.
    transport.reply(200, R"({"items":[{"kind":"skill","id":"s1","title":"One"},{"kind":"skill","title":5},
        "text",null,{"kind":"duyuru","id":"d1","author":{"name":null}},["repo","r1"],{"kind":"ipucu","id":"i"},
        {"kind":"topluluk","slug":"team","name":"Team","members":"12.5"}],"next":2,"other":1})");
    auto answer = call("site_official_news", { { "page", 1 } });
    ASSERT_TRUE(answer.ok) << answer.value.dump();
    EXPECT_EQ(answer.value.dump(),
        "{\"items\":[" + written("skill", "s1", R"({"title":"One"})") + "," + written("repo", "r1") + ","
            + written("topluluk", "team", R"({"slug":"team","name":"Team","members":13})") + "],\"next\":2}");
}

TEST_F(News, unreadable_pages_are_bad_responses)
{
    // A missing items list is accepted, but null or an object in its place is not. A repeated key
    // fails the page, although inside an item the last one wins. Text after the closing bracket
    // and a third element in the array form are refused as well.
    for (const char* body : { R"({"items":null})", R"({"items":{}})", R"({"items":[],"items":[]})",
             R"({"items":[]} x)", "not json", "", R"([[],1,2])", "[]x" }) {
        transport.reply(200, body);
        EXPECT_EQ(call("site_official_news").value,
            json({ { "code", "bad-response" }, { "kind", "server" }, { "status", 200 } }))
            << body;
    }
    // The page itself may be an array of items and next, here giving one item and page 3.
    transport.reply(200, R"([[{"kind":"mcp","id":"m"}],3])");
    auto answer = call("site_official_news");
    ASSERT_TRUE(answer.ok) << answer.value.dump();
    EXPECT_EQ(answer.value.dump(), "{\"items\":[" + written("mcp", "m") + "],\"next\":3}");
    // A 503 is judged by its status: the body would read as an empty page, but the answer is still
    // "unavailable".
    transport.reply(503, "{}");
    EXPECT_EQ(call("site_official_news").value["kind"], "unavailable");
}

} // namespace
} // namespace quv::site::official
