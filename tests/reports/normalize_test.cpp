/*
 * Pins down how one report line written by an agent is turned into the form that is stored and
 * sent. The table test runs single members through normalize() by way of kept(), while the
 * normalized_text() tests compare the whole text byte for byte. Skill names are resolved through a
 * SkillIndex, which the tests fill by hand, and the signature is checked against a fixed digest.
 * The id, agent and clock are passed in as arguments, so the results do not depend on the
 * machine's time.
 */
#include "reports/normalize.h"

#include <gtest/gtest.h>

namespace quv::reports {
namespace {

// Milliseconds since the epoch. Report times are judged against this value, and it also stands in
// for a time that cannot be used.
constexpr std::int64_t now = 1'800'000'000'000;

// The agent is an argument because it overrides the name the line gives; the default index is
// empty, so skills then resolve without it.
nlohmann::json kept(const char* line, std::string_view agent = "claude", const SkillIndex& index = {})
{
    return normalize(nlohmann::json::parse(line), "rid", agent, now, index);
}

TEST(Normalize, KeepsOnlyWhatPassesItsRule)
{
    // One member is checked per case, so a case can show that a bad value is dropped without the
    // rest of the report being refused.
    struct Case {
        const char* name;
        const char* line;
        const char* member;
        nlohmann::json expected; // null: left out
    };
    for (const Case& c : {
             // 1700000000 is taken as seconds and multiplied by 1000, while 1700000000000 is
             // already in milliseconds, so both give the same time. A time 300,000 ms ahead of now
             // is kept, but one 400,000 ms ahead is replaced by now, as are zero and unreadable
             // text. Inside objects such as tokens each value is judged alone: input 5 stays while
             // -1, 600000000 and the unknown x go. An unknown category is the exception to leaving
             // out, as it becomes "diger".
             Case { "at in seconds", R"({"at":1700000000})", "at", 1'700'000'000'000 },
             Case { "at in milliseconds", R"({"at":1700000000000})", "at", 1'700'000'000'000 },
             Case { "at as text", R"({"at":" 2025-01-31T12:00:00.5Z "})", "at", 1'738'324'800'500 },
             Case { "at in the future", R"({"at":1800000400000})", "at", now },
             Case { "at just ahead", R"({"at":1800000300000})", "at", now + 300'000 },
             Case { "at zero", R"({"at":0})", "at", now },
             Case { "at unreadable", R"({"at":"yesterday"})", "at", now },
             Case { "rating 0", R"({"rating":0})", "rating", nullptr },
             Case { "rating 6", R"({"rating":6})", "rating", nullptr },
             Case { "rating 5.0", R"({"rating":5.0})", "rating", 5 },
             Case { "rating 4.5", R"({"rating":4.5})", "rating", nullptr },
             Case { "tags", R"({"tags":["hizli","hizli","nope","yavas"]})", "tags", { "hizli", "yavas" } },
             Case { "no tags", R"({"tags":["nope"]})", "tags", nullptr },
             Case { "category", R"({"task":{"category":"kod"}})", "task", { { "category", "kod" } } },
             Case { "category text", R"({"task":"veri"})", "task", { { "category", "veri" } } },
             Case { "category unknown", R"({"task":"Kod"})", "task", { { "category", "diger" } } },
             Case { "model", R"({"model":" claude-opus-4@2025 "})", "model", "claude-opus-4@2025" },
             Case { "model path", R"({"model":"/usr/bin/x"})", "model", nullptr },
             Case { "model dots", R"({"model":"a/../b"})", "model", nullptr },
             Case { "model url", R"({"model":"s:/x"})", "model", nullptr },
             Case { "tokens", R"({"tokens":{"input":5,"output":-1,"cache_read":600000000,"x":1}})", "tokens",
                 { { "input", 5 } } },
             Case { "user", R"({"user":{"corrections":2.0,"stopped":true}})", "user",
                 { { "corrections", 2 }, { "stopped", true } } },
             Case { "flags empty", R"({"flags":{"loop":"yes"}})", "flags", nullptr },
             Case { "turns", R"({"turns":100001})", "turns", nullptr },
             Case { "checks", R"({"checks":{"tests_before":"fail","tests_after":"ok"}})", "checks",
                 { { "tests_before", "fail" } } },
         }) {
        std::string line = c.line;
        // Position 1 is just behind the opening brace, so {"at":0} becomes
        // {"outcome":"completed","at":0}. The inserted text ends in a comma, so a case line needs
        // at least one member of its own.
        line.insert(1, R"("outcome":"completed",)");
        auto report = kept(line.c_str());
        // Absence has to be tested with contains(): indexing a missing member of a changeable json
        // object would add it as null and hide the difference.
        if (c.expected.is_null())
            EXPECT_FALSE(report.contains(c.member)) << c.name;
        else
            EXPECT_EQ(report[c.member], c.expected) << c.name;
    }
}

TEST(Normalize, FillsTheFixedMembers)
{
    // The name "x" gives way to the agent passed in, while the version is kept. Members the line
    // lacks are filled in: the time from now, an empty skill list and the category "diger".
    auto report = kept(R"({"outcome":"failed","agent":{"name":"x","version":"1.2.3"}})", "other");
    EXPECT_EQ(report.dump(),
        R"({"agent":{"name":"other","version":"1.2.3"},"app":"quvskills-desktop/0.8.3","at":1800000000000,"id":"rid","os":"linux","outcome":"failed","skills":[],"task":{"category":"diger"}})");
}

TEST(NormalizedText, WritesEveryMemberCompactlyWithKeysInByteOrder)
{
    // The outbox keeps this text as it is, so it must stay byte for byte what
    // the store has always written, whatever order the line gives.
    SkillIndex index;
    // Keys are the agent and the skill's folder in lower case, so "PDF" in the line below finds
    // this entry and becomes k:pdf-pro.
    index.by_agent["claude/pdf"] = "pdf-pro";
    auto line = nlohmann::json::parse(
        R"({"outcome":"partial","at":1700000000,"agent":{"name":"claude-code","version":"2.1.0"},"model":"model-1",)"
        R"("skills":[{"id":"PDF","installed_via":"otonom","loaded_tokens":1200},"k:docs","odd\"name"],)"
        R"("task":{"category":"kod"},"rating":4,"useful":false,"tags":["yavas","hizli","yavas"],"turns":7,)"
        R"("tools":{"calls":14,"errors":1},"duration_ms":{"active":95000,"total":180000},)"
        R"("tokens":{"output":3800,"input":42000,"cache_write":5,"cache_read":120000},)"
        R"("user":{"stopped":true,"corrections":2},"flags":{"permission_denied":1,"loop":false,"dangerous_command":3},)"
        R"("checks":{"tests_before":"fail","tests_after":"pass"},"note":"x"})");
    // Besides sorting the keys, this drops the unknown note, the skill whose name holds a quote
    // and the second "yavas". The remaining tags stay in the order they were given, as only object
    // keys are sorted.
    EXPECT_EQ(normalized_text(line, "rid", "claude", now, index),
        R"({"agent":{"name":"claude","version":"2.1.0"},"app":"quvskills-desktop/0.8.3","at":1700000000000,)"
        R"("checks":{"tests_after":"pass","tests_before":"fail"},"duration_ms":{"active":95000,"total":180000},)"
        R"("flags":{"dangerous_command":3,"loop":false,"permission_denied":1},"id":"rid","model":"model-1",)"
        R"("os":"linux","outcome":"partial","rating":4,)"
        R"("skills":[{"id":"k:pdf-pro","installed_via":"otonom","loaded_tokens":1200},{"id":"k:docs"}],)"
        R"("tags":["yavas","hizli"],"task":{"category":"kod"},)"
        R"("tokens":{"cache_read":120000,"cache_write":5,"input":42000,"output":3800},"tools":{"calls":14,"errors":1},)"
        R"("turns":7,"useful":false,"user":{"corrections":2,"stopped":true}})");
}

TEST(NormalizedText, EscapesNamesAsTheJsonWriterDoes)
{
    // Slugs of the skill index and the agent name come from outside the line.
    SkillIndex index;
    // Holds a quote, a backslash, a control character and a letter outside ASCII, which a JSON
    // writer has to treat in different ways.
    index.by_agent["claude/odd"] = "we\"ird\\slug\x01\u00e9";
    auto line = nlohmann::json::parse(R"({"outcome":"completed","skills":["odd"],"flags":{"loop":true}})");
    // The second agent puts a quote into the agent name itself; the index entry belongs to claude,
    // so the slug is tested in the first round.
    for (std::string_view agent : { "claude", "a\"b" }) {
        auto text = normalized_text(line, "rid", agent, now, index);
        // Parsing the text and dumping it again gives the reference, so escapes, key order and
        // spacing must all match the library's own output.
        EXPECT_EQ(text, nlohmann::json::parse(text).dump()) << agent;
    }
}

TEST(Skills, NameSkillsByReference)
{
    SkillIndex index;
    index.by_agent["claude/pdf"] = "pdf-pro";
    // No slug is recorded here, so the skill keeps its own folder name and becomes k:mine, still
    // marked as installed by "uygulama".
    index.by_agent["claude/mine"] = std::nullopt;
    // Found by folder name for whichever agent, and marked "elle" instead of "uygulama".
    index.by_folder["shared"] = "shared-site";
    // Paths are cut to their last part at either kind of slash and lowered. The name with nothing
    // behind its slash, both forms of quv-report, the repeated reference and the number 5 yield
    // nothing. Five skills are then already taken, so "sixth" and "seventh" no longer fit.
    auto list = nlohmann::json::parse(R"([
        "k:already.ref", "some/path/PDF", {"name":"MINE","loaded_tokens":12}, "x\\Shared",
        {"folder":"trailing/"}, "quv-report", "k:quv-report", {"id":"PDF-Tools","installed_via":"otonom"},
        "k:already.ref", 5, "sixth", "seventh"])");
    EXPECT_EQ(skills(list, "claude", index).dump(),
        R"([{"id":"k:already.ref"},{"id":"k:pdf-pro","installed_via":"uygulama"},{"id":"k:mine","installed_via":"uygulama","loaded_tokens":12},{"id":"k:shared-site","installed_via":"elle"},{"id":"k:pdf-tools","installed_via":"otonom"}])");
    // Shows that the limit of five holds for names the index does not know, too.
    EXPECT_EQ(skills(nlohmann::json::parse(R"(["a","b","c","d","e","f","g"])"), "codex", index).size(), 5U);
    EXPECT_TRUE(skills(nlohmann::json::object(), "codex", index).empty());
}

TEST(Sign, IsHmacSha256InHex)
{
    // A widely published example pair for this algorithm, so the expected digest does not come
    // from the code under test.
    EXPECT_EQ(sign("key", "The quick brown fox jumps over the lazy dog"),
        "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8");
}

} // namespace
} // namespace quv::reports
