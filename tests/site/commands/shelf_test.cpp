/*
 * Tests reading the shelf and adding to or removing from it. Reading flattens each entry and its
 * nested row into one item and builds a local id by putting "quv-live:" before the slug; adding
 * and removing go the other way and strip that prefix before sending. Reading needs a session and
 * is strict about types. Changes need no local session, and their success does not depend on a
 * body.
 */
#include "commands_fixture.h"

#include <fmt/format.h>

namespace quv::site::commands {
namespace {

// Works for text of several bytes such as "ç", which the count-and-character constructor of
// `std::string` cannot repeat. A count of zero or less gives an empty string.
std::string repeat(std::string_view text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

constexpr const char* shelf_url = "https://quvskills.example/api/shelf";

class Shelf : public CommandsTest { };

TEST_F(Shelf, entries_become_items_with_their_local_id_and_counters)
{
    sign_in();
    const char* full_row = R"({"slug":"pdf-kit","type":"skill","title":"PDF kit","description":"Reads PDFs",)"
                           R"("category":"docs","repo":"ada/pdf","stars":12,"agents":["claude","codex"],)"
                           R"("stats":{"installs":3,"liked":1}})";
    struct Row {
        std::string entry;
        std::string item;
    };
    // Counters come from the row if it has them and otherwise from the entry. The two are not
    // merged: the first item shows installs 3 and liked 1 but not the entry's downloads of 9.
    // Empty counters stay as `{}`, while missing or null ones leave the member out. A missing row
    // or an empty slug gives a null local id. In the array form, null counters are skipped.
    const Row rows[] = {
        { fmt::format(R"({{"id":"s1","at":1700,"row":{},"stats":{{"downloads":9}}}})", full_row),
            R"({"id":"s1","localId":"quv-live:pdf-kit","at":1700,"title":"PDF kit","description":"Reads PDFs",)"
            R"("kind":"skill","category":"docs","repo":"ada/pdf","stars":12,"agents":["claude","codex"],)"
            R"("stats":{"installs":3,"liked":1}})" },
        { R"({"id":"s2","at":5,"row":{"slug":"x"},"stats":{"downloads":9,"disliked":0}})",
            R"({"id":"s2","localId":"quv-live:x","at":5,"title":null,"description":null,"kind":null,)"
            R"("category":null,"repo":null,"stars":null,"agents":[],"stats":{"downloads":9,"disliked":0}})" },
        { R"({"id":"s3","row":null,"stats":{}})",
            R"({"id":"s3","localId":null,"at":0,"title":null,"description":null,"kind":null,"category":null,)"
            R"("repo":null,"stars":null,"agents":[],"stats":{}})" },
        { R"({"id":"s4","extra":{"a":1}})",
            R"({"id":"s4","localId":null,"at":0,"title":null,"description":null,"kind":null,"category":null,)"
            R"("repo":null,"stars":null,"agents":[]})" },
        { R"({"id":"s5","row":{"slug":"","title":"T"},"stats":null})",
            R"({"id":"s5","localId":null,"at":0,"title":"T","description":null,"kind":null,"category":null,)"
            R"("repo":null,"stars":null,"agents":[]})" },
        { R"(["s6",7,["y","skill"],[1,null,2,null,null]])",
            R"({"id":"s6","localId":"quv-live:y","at":7,"title":null,"description":null,"kind":"skill",)"
            R"("category":null,"repo":null,"stars":null,"agents":[],"stats":{"downloads":1,"uninstalls":2}})" },
    };
    for (const auto& row : rows) {
        transport.reply(200, R"({"items":[)" + row.entry + "]}");
        auto answer = call("site_shelf");
        ASSERT_TRUE(answer.ok) << row.entry << answer.value.dump();
        EXPECT_EQ(answer.value.dump(), "[" + row.item + "]") << row.entry;
        EXPECT_EQ(transport.last().url, shelf_url);
        EXPECT_EQ(cookie_header(), "quv_session=" + token);
    }
}

TEST_F(Shelf, entries_keep_the_sites_order_duplicates_included)
{
    sign_in();
    // Both entries share the slug "k" and are out of alphabetical order, so sorting or removing
    // duplicates would show up here.
    transport.reply(200, R"({"items":[{"id":"b","row":{"slug":"k"}},{"id":"a","row":{"slug":"k"}}]})");
    auto answer = call("site_shelf");
    ASSERT_EQ(answer.value.size(), 2u) << answer.value.dump();
    EXPECT_EQ(answer.value[0]["id"], "b");
    EXPECT_EQ(answer.value[1]["id"], "a");
    EXPECT_EQ(answer.value[1]["localId"], "quv-live:k");

    // An empty array is the array form with its list left out, and reads as an empty shelf.
    for (const char* body : { "{}", R"({"items":[]})", "[]" }) {
        transport.reply(200, body);
        EXPECT_EQ(call("site_shelf").value, json::array()) << body;
    }
}

TEST_F(Shelf, one_mistyped_value_fails_the_whole_shelf)
{
    sign_in();
    // Besides wrong types, this covers a negative counter, an integer one above the signed 64-bit
    // maximum, a repeated key and an array with a fifth element. Counters are checked in both
    // places, on the entry and inside its row.
    for (const char* entry : {
             R"({"id":"s1","at":"5"})",
             R"({"id":"s1","at":1.5})",
             R"({"id":"s1","at":9223372036854775808})",
             R"({"id":null})",
             R"({"row":{"slug":null}})",
             R"({"row":{"agents":null}})",
             R"({"row":{"stars":"3"}})",
             R"({"stats":{"installs":1.5}})",
             R"({"stats":{"installs":-1}})",
             R"({"row":{"stats":{"liked":"2"}}})",
             R"({"stats":{"liked":1,"liked":2}})",
             R"({"id":"a","id":"b"})",
             R"(["s1",1,null,null,5])",
             R"("s1")",
         }) {
        transport.reply(200, R"({"items":[{"id":"ok"},)" + std::string(entry) + "]}");
        EXPECT_EQ(call("site_shelf").value, bad_response(200)) << entry;
    }
    for (const char* body : { R"({"items":null})", R"({"items":{}})", "", "null" }) {
        transport.reply(200, body);
        EXPECT_EQ(call("site_shelf").value, bad_response(200)) << body;
    }
}

TEST_F(Shelf, reading_needs_a_session_changing_does_not)
{
    EXPECT_EQ(call("site_shelf").value, json({ { "kind", "unauthenticated" } }));
    EXPECT_EQ(transport.sent(), 0u);
    // With no session the change is still sent, without a cookie, and it is the site's 401 that
    // produces the error.
    transport.reply(401, R"({"error":"oturum"})");
    EXPECT_EQ(call("site_shelf_add", { { "skill", "k" } }).value, json({ { "kind", "unauthenticated" } }));
    EXPECT_EQ(transport.sent(), 1u);
    EXPECT_EQ(cookie_header(), "");
}

TEST_F(Shelf, add_and_remove_send_the_bare_slug)
{
    const std::string longest(120, 's');
    struct Row {
        std::string skill;
        std::string slug;
    };
    // Outer white space goes first, including the no-break space U+00A0, and then one prefix is
    // removed. So "quv-live:quv-live:x" keeps its second prefix, "QUV-LIVE:" is not recognised,
    // and the space after the prefix in "quv-live: a" survives. The limit applies to what is left:
    // 9 prefix characters plus 120 still pass.
    const Row rows[] = {
        { "quv-live:pdf-kit", "pdf-kit" },
        { " \u00A0quv-live:pdf-kit\t", "pdf-kit" },
        { "pdf-kit", "pdf-kit" },
        { "quv-live:quv-live:x", "quv-live:x" },
        { "QUV-LIVE:Pdf Kit!", "QUV-LIVE:Pdf Kit!" },
        { "quv-live:" + longest, longest },
        { "quv-live: a", " a" },
        { repeat("ç", 60), repeat("ç", 60) },
    };
    for (const auto& row : rows) {
        // One reply is for the add and one for the remove below.
        transport.reply(200, "{}");
        transport.reply(200, "{}");
        auto added = call("site_shelf_add", { { "skill", row.skill } });
        EXPECT_EQ(added.value, json(nullptr)) << row.skill;
        EXPECT_EQ(*transport.last().body, json({ { "skill", row.slug } }).dump()) << row.skill;
        EXPECT_EQ(transport.last().url, shelf_url);
        auto removed = call("site_shelf_remove", { { "skill", row.skill } });
        EXPECT_EQ(removed.value, json(nullptr)) << row.skill;
        EXPECT_EQ(*transport.last().body, R"({"remove":true,"skill":)" + json(row.slug).dump() + "}");
        EXPECT_EQ(transport.last().method, transport::Method::Post);
    }
}

TEST_F(Shelf, blank_or_oversized_slugs_send_nothing)
{
    // The last value has 61 characters but 121 bytes in UTF-8, so the limit of 120 counts bytes. "
    // quv-live: " is trimmed to the bare prefix and leaves an empty slug.
    for (const std::string& skill : std::vector<std::string> { "", "   ", "quv-live:", " quv-live: ", std::string(121, 's'),
             "quv-live:" + std::string(121, 's'), repeat("ç", 60) + "a" }) {
        for (const char* command : { "site_shelf_add", "site_shelf_remove" })
            EXPECT_EQ(call(command, { { "skill", skill } }).value, validation("gecersiz", "skill")) << skill;
    }
    EXPECT_EQ(transport.sent(), 0u);
}

TEST_F(Shelf, a_2xx_from_the_site_applies_and_refusals_name_the_skill)
{
    for (const char* body : { "", "null", R"({"ok":true})" }) {
        transport.reply(204, body);
        EXPECT_EQ(call("site_shelf_add", { { "skill", "k" } }).value, json(nullptr)) << body;
        transport.reply(200, body);
        EXPECT_EQ(call("site_shelf_remove", { { "skill", "k" } }).value, json(nullptr)) << body;
    }
    struct Row {
        const char* command;
        int status;
        const char* code;
        json field;
    };
    // Whether a refusal is tied to the skill depends on both the code and the command: "raf-dolu"
    // names it for an add but not for a remove, while "gecersiz" names it for both.
    const Row rows[] = {
        { "site_shelf_add", 400, "gecersiz", "skill" },
        { "site_shelf_add", 409, "raf-dolu", "skill" },
        { "site_shelf_add", 409, "baska", nullptr },
        { "site_shelf_remove", 400, "gecersiz", "skill" },
        { "site_shelf_remove", 409, "raf-dolu", nullptr },
    };
    for (const auto& row : rows) {
        transport.reply(row.status, fmt::format(R"({{"error":"{}"}})", row.code));
        auto answer = call(row.command, { { "skill", "k" } });
        EXPECT_FALSE(answer.ok);
        EXPECT_EQ(answer.value["code"], row.code) << answer.value.dump();
        // A missing `field` is compared as null, which lets one column of the table describe rows
        // with and without it.
        EXPECT_EQ(answer.value.contains("field") ? answer.value["field"] : json(nullptr), row.field)
            << row.command << answer.value.dump();
    }
}

} // namespace
} // namespace quv::site::commands
