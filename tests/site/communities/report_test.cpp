/*
 * Checks the report command from its arguments to the request body. Bad arguments are refused in a
 * fixed order before anything is sent, and good ones are trimmed and posted to reports. The site's
 * success answer is not read for content, while its refusals still come through as errors.
 */
#include "communities_fixture.h"

namespace quv::site::communities {
namespace {

class Report : public CommunitiesTest { };

// The note defaults to null, which is how a report without one is made.
json report(json kind, json id, json reason, json note = nullptr)
{
    return { { "kind", kind }, { "id", id }, { "reason", reason }, { "note", note } };
}

TEST_F(Report, checks_kind_then_id_then_reason_and_note)
{
    struct Row {
        json arguments;
        std::string outcome;
    };
    // Rows with several faults show the order: a bad kind hides an empty id, and an empty id hides
    // a bad reason. Kind and reason must match exactly, with no trimming or change of case. An id
    // of 65 characters and a note of 501 are just too long.
    const Row rows[] = {
        { report("Konu", "", "Spam"), "gecersiz/kind" },
        { report(" konu", "17", "spam"), "gecersiz/kind" },
        { report("kisi", "17", "spam"), "gecersiz/kind" },
        { report("konu", "", "Spam"), "gecersiz/id" },
        { report("konu", "   ", "spam"), "gecersiz/id" },
        { report("konu", std::string(65, 'a'), "spam"), "gecersiz/id" },
        { report("konu", "17", "Spam"), "gecersiz/reason" },
        { report("konu", "17", "spam", std::string(501, 'n')), "too-long/note" },
    };
    for (const auto& row : rows) {
        auto slash = row.outcome.find('/');
        EXPECT_EQ(call("site_community_report", row.arguments).value,
            validation(row.outcome.substr(0, slash), row.outcome.substr(slash + 1)))
            << row.arguments.dump();
    }
    EXPECT_EQ(transport.sent(), 0u);
}

TEST_F(Report, body_is_sorted_with_the_trimmed_id_and_note)
{
    struct Row {
        json arguments;
        std::string body;
    };
    // A null or blank note is sent as an empty string. Inner spaces of the id stay, and an id of
    // 64 characters still passes.
    const Row rows[] = {
        { report("konu", " 17 ", "spam"), R"({"id":"17","kind":"konu","note":"","reason":"spam"})" },
        { report("yorum", "c 1", "taciz", "   "),
            R"({"id":"c 1","kind":"yorum","note":"","reason":"taciz"})" },
        { report("sohbet", "\u00e7", "kimlik", " hi "),
            "{\"id\":\"\u00e7\",\"kind\":\"sohbet\",\"note\":\"hi\",\"reason\":\"kimlik\"}" },
        { report("topluluk", std::string(64, 'a'), "uygunsuz"),
            R"({"id":")" + std::string(64, 'a') + R"(","kind":"topluluk","note":"","reason":"uygunsuz"})" },
    };
    for (const auto& row : rows) {
        transport.reply(200, "{}");
        auto answer = call("site_community_report", row.arguments);
        EXPECT_EQ(answer.value, json()) << answer.value.dump();
        EXPECT_EQ(last_path(), "reports");
        EXPECT_EQ(transport.last().body.value_or(""), row.body);
    }
}

TEST_F(Report, any_2xx_answer_of_the_site_is_success)
{
    // An empty body counts as success too, so the answer must not be parsed as if JSON were
    // required.
    for (const char* body : { "", "null", R"({"ok":true})" }) {
        transport.reply(200, body);
        EXPECT_EQ(call("site_community_report", report("konu", "1", "spam")).value, json()) << body;
    }
    transport.reply(401, R"({"error":"oturum"})");
    EXPECT_EQ(call("site_community_report", report("konu", "1", "spam")).value,
        json({ { "kind", "unauthenticated" } }));
}

} // namespace
} // namespace quv::site::communities
