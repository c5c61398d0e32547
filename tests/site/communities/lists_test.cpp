/*
 * Checks the two commands that list communities, the open directory and the signed-in user's own
 * lists, from arguments to request path and from reply to answer. The table tests store either the
 * expected path or a "code/field" refusal in one string, and the slash decides which branch a row
 * takes. A reply is queued only for rows that should send. The last test turns to the replies and
 * fixes which loose shapes are accepted and which make the whole page a bad response.
 */
#include "communities_fixture.h"

namespace quv::site::communities {
namespace {

// Serves both as the site's reply and as the expected answer, since an empty page passes through
// unchanged.
constexpr const char* empty_list = R"({"items":[],"next":null})";

class Lists : public CommunitiesTest { };

// Parameters appear in the order q, category, sira, before, and those that are blank, null or
// false are left out. A blank cursor is the exception and is refused.
TEST_F(Lists, directory_query_is_trimmed_cut_checked_and_ordered)
{
    struct Row {
        json arguments;
        // The path after "api/", or "code/field" when nothing may be sent.
        std::string outcome;
    };
    // An overlong search text is cut and still sent: 70 letters become 60. An overlong category or
    // cursor is refused instead, at 25 and 121 characters.
    const Row rows[] = {
        { json::object(), "communities" },
        { { { "q", nullptr }, { "category", nullptr }, { "newest", nullptr }, { "before", nullptr } },
            "communities" },
        { { { "q", "  hello  " } }, "communities?q=hello" },
        { { { "q", "   " }, { "category", "  " }, { "newest", false } }, "communities" },
        { { { "q", "a b&c" }, { "newest", true } }, "communities?q=a%20b%26c&sira=yeni" },
        { { { "q", repeated("x", 70) } }, "communities?q=" + repeated("x", 60) },
        // Sixty characters of four bytes each, not sixty bytes.
        { { { "q", repeated("\U0001F600", 61) } }, "communities?q=" + repeated("%F0%9F%98%80", 60) },
        { { { "q", "\u00e7ay" } }, "communities?q=%C3%A7ay" },
        { { { "q", "ai" }, { "category", "veri" }, { "newest", true }, { "before", "abc_1-X" } },
            "communities?q=ai&category=veri&sira=yeni&before=abc_1-X" },
        { { { "category", " veri " } }, "communities?category=veri" },
        { { { "category", repeated("a", 24) } }, "communities?category=" + repeated("a", 24) },
        { { { "category", repeated("a", 25) } }, "gecersiz/category" },
        { { { "category", "Veri" } }, "gecersiz/category" },
        { { { "category", "veri1" } }, "gecersiz/category" },
        { { { "category", "veri-x" } }, "gecersiz/category" },
        // The category is checked before the cursor.
        { { { "category", "x y" }, { "before", "" } }, "gecersiz/category" },
        { { { "before", "" } }, "gecersiz/before" },
        { { { "before", "   " } }, "gecersiz/before" },
        { { { "before", repeated("a", 121) } }, "gecersiz/before" },
        { { { "before", "a.b" } }, "gecersiz/before" },
        { { { "before", " 42 " } }, "communities?before=42" },
    };
    for (const auto& row : rows) {
        // The count is taken anew for each row because the transport keeps its requests across the
        // whole table.
        auto sent = transport.sent();
        // None of the expected paths contains a slash, so a slash marks a refusal.
        bool sends = row.outcome.find('/') == std::string::npos;
        // A reply queued for a refused row would go unused and could be taken by a later one.
        if (sends)
            transport.reply(200, empty_list);
        auto answer = call("site_communities", row.arguments);
        ASSERT_EQ(answer.ok, sends) << row.arguments.dump() << answer.value.dump();
        if (sends) {
            EXPECT_EQ(transport.sent(), sent + 1) << row.arguments.dump();
            EXPECT_EQ(last_path(), row.outcome) << row.arguments.dump();
            EXPECT_EQ(answer.value.dump(), empty_list);
        } else {
            EXPECT_EQ(transport.sent(), sent) << row.arguments.dump();
            // Only the code and the field are compared here, not the kind.
            EXPECT_EQ(
                answer.value["code"].get<std::string>() + "/" + answer.value["field"].get<std::string>(),
                row.outcome)
                << row.arguments.dump();
        }
    }
}

// The session is checked before the list word, so "Uye" and "nope" get the same answer as the
// valid "uye".
TEST_F(Lists, directory_goes_without_a_session_and_mine_needs_one_first)
{
    transport.reply(200, empty_list);
    EXPECT_TRUE(call("site_communities").ok);
    EXPECT_EQ(cookie_header(), "");
    for (const char* list : { "uye", "Uye", "nope" }) {
        EXPECT_EQ(call("site_communities_mine", { { "list", list } }).value,
            json({ { "kind", "unauthenticated" } }));
    }
    // The one request is the directory call, so the three own-list calls stopped before sending.
    EXPECT_EQ(transport.sent(), 1u);
}

// Signing in first lets the calls get past the session check to the checks on the arguments.
TEST_F(Lists, mine_checks_the_word_then_a_numeric_cursor)
{
    sign_in();
    struct Row {
        json arguments;
        std::string outcome;
    };
    // A blank cursor means the first page here, whereas the directory refuses it. The cursor stays
    // text, so "0123" keeps its zero, and it may have 16 digits but not 17. The list word is
    // neither trimmed nor lower-cased, a bad one is reported on the field state, and the bogus row
    // shows that it is checked before the cursor.
    const Row rows[] = {
        { { { "list", "uye" } }, "communities?mine=uye" },
        { { { "list", "davet" }, { "before", nullptr } }, "communities?mine=davet" },
        { { { "list", "istek" }, { "before", "  " } }, "communities?mine=istek" },
        { { { "list", "uye" }, { "before", "0123" } }, "communities?mine=uye&before=0123" },
        { { { "list", "uye" }, { "before", repeated("9", 16) } },
            "communities?mine=uye&before=" + repeated("9", 16) },
        { { { "list", "uye" }, { "before", repeated("9", 17) } }, "gecersiz/before" },
        { { { "list", "uye" }, { "before", "12a" } }, "gecersiz/before" },
        { { { "list", "Uye" } }, "gecersiz/state" },
        { { { "list", " uye" } }, "gecersiz/state" },
        { { { "list", "bogus" }, { "before", "x" } }, "gecersiz/state" },
    };
    for (const auto& row : rows) {
        auto sent = transport.sent();
        bool sends = row.outcome.find('/') == std::string::npos;
        if (sends)
            transport.reply(200, empty_list);
        auto answer = call("site_communities_mine", row.arguments);
        ASSERT_EQ(answer.ok, sends) << row.arguments.dump() << answer.value.dump();
        if (sends) {
            EXPECT_EQ(last_path(), row.outcome) << row.arguments.dump();
            // Own lists carry the session cookie, while the directory call above was made with
            // none.
            EXPECT_EQ(cookie_header(), "quv_session=" + token);
        } else {
            EXPECT_EQ(transport.sent(), sent) << row.arguments.dump();
            EXPECT_EQ(answer.value,
                validation(row.outcome.substr(0, row.outcome.find('/')),
                    row.outcome.substr(row.outcome.find('/') + 1)))
                << row.arguments.dump();
        }
    }
}

// Arguments that cannot be read are answered with a plain string, not with the object of code,
// field and kind that a failed check gives.
TEST_F(Lists, argument_errors_are_text_and_send_nothing)
{
    auto missing = call("site_communities_mine");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.value,
        "invalid args `list` for command `site_communities_mine`: command "
        "site_communities_mine missing required key list");
    auto wrong = call("site_communities", { { "q", 5 } });
    EXPECT_FALSE(wrong.ok);
    EXPECT_TRUE(wrong.value.is_string());
    EXPECT_EQ(transport.sent(), 0u);
}

// Numbers and flags are converted where the site sends text, but a text field holding a number is
// refused, and so is a repeated key.
TEST_F(Lists, pages_are_read_leniently_where_the_site_is_loose)
{
    struct Row {
        const char* body;
        json answer;
    };
    // Defaults apply to absent keys only: "{}" is an empty page, but an items or id of null is a
    // bad response. Unreadable counts become 0, as members "x" does, while "12" becomes 12. A
    // numeric next turns into text and an empty one into null. Records may also be arrays read by
    // position, and a short one such as ["istek"] leaves role null and muted false.
    const Row rows[] = {
        { "{}", json::parse(empty_list) },
        { R"({"items":[{"id":"c1","members":"12","unread":"1","about":"","extra":[1]}],"next":123})",
            json::parse(
                R"({"items":[{"id":"c1","slug":"","name":"","about":"","avatar":null,"cover":null,)"
                R"("members":12,"visibility":"","category":null,"mark":null,"me":null,"unread":true}],)"
                R"("next":"123"})") },
        { R"({"items":[{"members":"x","me":{"state":"uye","role":"sahip","muted":1}}],"next":""})",
            json::parse(
                R"({"items":[{"id":"","slug":"","name":"","about":null,"avatar":null,"cover":null,)"
                R"("members":0,"visibility":"","category":null,"mark":null,)"
                R"("me":{"state":"uye","role":"sahip","muted":true},"unread":false}],"next":null})") },
        { R"([[["c2","s","N","a","v","o",3,"acik","veri","resmi",["istek"],false]],"n2"])",
            json::parse(
                R"({"items":[{"id":"c2","slug":"s","name":"N","about":"a","avatar":"v","cover":"o",)"
                R"("members":3,"visibility":"acik","category":"veri","mark":"resmi",)"
                R"("me":{"state":"istek","role":null,"muted":false},"unread":false}],"next":"n2"})") },
        { R"({"items":null})", bad_response(200) },
        { R"({"items":[null]})", bad_response(200) },
        { R"({"items":[{"id":null}]})", bad_response(200) },
        { R"({"items":[{"about":5}]})", bad_response(200) },
        { R"({"items":[{"me":{"state":7}}]})", bad_response(200) },
        { R"({"items":[],"items":[]})", bad_response(200) },
        { R"({"items":[{"id":"a","id":"b"}]})", bad_response(200) },
        { R"([[],null,1])", bad_response(200) },
        { "", bad_response(200) },
        { "{} x", bad_response(200) },
    };
    for (const auto& row : rows) {
        transport.reply(200, row.body);
        EXPECT_EQ(call("site_communities").value, row.answer) << row.body;
    }
    // An error status is answered by its kind, and the body is not read as a page.
    transport.reply(500, R"({"error":"hata"})");
    EXPECT_EQ(call("site_communities").value["kind"], "server");
}

} // namespace
} // namespace quv::site::communities
