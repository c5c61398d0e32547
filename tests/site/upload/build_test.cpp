/*
 * Checks how build turns a paid submission into the JSON body for upload, or into the first error
 * it finds. The table-driven suite starts each case from valid_submission, lets the row change it,
 * and compares the outcome with the row's expected error. The small with_ helpers make those
 * changes for files, images, video and claims. The BuildBody tests at the end compare whole bodies
 * as text, which covers normalised values, defaults and member order.
 */
#include "upload_fixture.h"

#include <gtest/gtest.h>

#include "site/upload/build.h"

#include <fmt/format.h>

#include <functional>

namespace quv::site::upload {
namespace {

using json = nlohmann::json;

// The shape of an error tied to one field. Image errors use an indexed name such as images.1,
// counted from 0.
json error(std::string_view code, std::string_view field)
{
    return { { "code", code }, { "field", field }, { "kind", "validation" } };
}

json path_error(std::string_view code, std::string_view path)
{
    // The double braces make detail an object with one member; a single pair would give the array
    // ["path", path]. The path reported is the normalised one, so a row must give it in that form.
    return { { "code", code }, { "detail", { { "path", path } } }, { "field", "files" }, { "kind", "validation" } };
}

// JSON null in a row's expected means that build must succeed.
const json ok = nullptr;

// One case: change edits an otherwise valid submission, so a row fails for the one thing it
// alters. The label becomes part of the test name and must be unique and made of letters, digits
// and underscores.
struct Row {
    std::string label;
    std::function<void(PaidSubmission&)> change;
    json expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Row's namespace.
// Without it a failing case would print the raw bytes of the struct.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.label;
}

// Every file gets the one-byte content "x", so size limits play no part in the rows about paths
// and counts.
std::vector<UploadFile> files_named(std::vector<std::string> paths)
{
    std::vector<UploadFile> files;
    for (auto& path : paths)
        files.push_back({ std::move(path), "x" });
    return files;
}

// Replaces all files, so a row that should pass must bring its own SKILL.md. Leading "./" parts
// are removed before backslashes are turned: "./.\SKILL.md" first becomes ".\SKILL.md", then
// "./SKILL.md", which is refused because a lone dot is not a valid segment.
auto with_files(std::vector<std::string> paths)
{
    return [paths](PaidSubmission& s) { s.files = files_named(paths); };
}

// SKILL.md goes in beside the tested path, so an accepted path does not end in missing-skill-md.
auto with_path(std::string path)
{
    return [path](PaidSubmission& s) { s.files = { { "SKILL.md", "x" }, { path, "x" } }; };
}

// Captures by value, since the returned change runs long after the arguments are gone.
auto with_images(std::vector<std::string> urls)
{
    return [urls](PaidSubmission& s) {
        s.images.clear();
        for (const auto& url : urls)
            s.images.push_back({ url });
    };
}

auto with_video(std::string link)
{
    return [link](PaidSubmission& s) { s.video = link; };
}

auto with_claims(std::map<std::string, std::int64_t> scores, std::vector<std::string> notes = {})
{
    return [scores, notes](PaidSubmission& s) {
        // Scores are accepted only for agents in the submission, so both names are set here. That
        // makes the gemini row fail on its key. Score keys are not lowered as agent names are, so
        // "Claude" fails too.
        s.agents = { "claude", "codex" };
        s.claims = Claims { scores, notes };
    };
}

std::string png()
{
    return data_url("image/png", fixture_bytes("tiny.png"));
}

// A picture of `size` bytes that its first bytes show as PNG.
std::string png_of_size(std::size_t size)
{
    auto bytes = fixture_bytes("tiny.png");
    // Zero bytes are added after the picture's own, which leaves the leading signature in place.
    // The size has to exceed that of the fixture, or resize would cut it.
    bytes.resize(size, '\0');
    // Base64 gives 400000 and 400001 bytes the same length: both need 133334 groups of four, or
    // 533336 characters, plus 22 for the prefix. Only the decoded size can tell these two apart.
    // The row with 533401 characters decodes to a tiny picture and so has to fail on the length of
    // the text.
    return data_url("image/png", bytes);
}

class Build : public ::testing::TestWithParam<Row> { };

TEST_P(Build, checks_each_step)
{
    // A fresh submission for every row, as build takes it by move.
    auto submission = valid_submission();
    GetParam().change(submission);
    auto body = build(std::move(submission));
    if (GetParam().expected.is_null()) {
        // The message is evaluated only when the check fails, so error() is not called on a result
        // that holds a body.
        EXPECT_TRUE(body.has_value()) << body.error().to_json().dump();
        return;
    }
    // Fatal, because the next line reads the error, which exists only when build failed.
    ASSERT_FALSE(body.has_value());
    EXPECT_EQ(body.error().to_json(), GetParam().expected);
}

const std::string id = "dQw4w9WgXcQ";

// Rows come in pairs around each limit, such as a title of 61 bytes or a path of 160 and 161.
// Prices pass at 10 and 100 and fail at 0, 15 and 110. The file count is checked before any path:
// 40 bad paths report the path, 41 report the count. SKILL.md is matched on the last segment in
// any case, so docs/deep/Skill.MD counts and SKILL.md/x does not. Type names in data URLs carry no
// weight: PNG bytes marked text/plain pass.
INSTANTIATE_TEST_SUITE_P(Rows, Build,
    ::testing::ValuesIn(std::vector<Row> {
        { "valid", [](PaidSubmission&) {}, ok },
        // title and summary
        { "blank_title", [](PaidSubmission& s) { s.title = " \t "; }, error("required", "title") },
        { "short_title", [](PaidSubmission& s) { s.title = " ab "; }, error("too-short", "title") },
        { "long_title", [](PaidSubmission& s) { s.title = std::string(61, 't'); }, error("too-long", "title") },
        { "short_summary", [](PaidSubmission& s) { s.summary = std::string(9, 's'); },
            error("too-short", "summary") },
        { "long_summary", [](PaidSubmission& s) { s.summary = std::string(201, 's'); },
            error("too-long", "summary") },
        // prices
        { "price_10", [](PaidSubmission& s) { s.price = 10; }, ok },
        { "price_100", [](PaidSubmission& s) { s.price = 100; }, ok },
        { "price_0", [](PaidSubmission& s) { s.price = 0; }, error("price", "price") },
        { "price_5", [](PaidSubmission& s) { s.price = 5; }, error("price", "price") },
        { "price_15", [](PaidSubmission& s) { s.price = 15; }, error("price", "price") },
        { "price_105", [](PaidSubmission& s) { s.price = 105; }, error("price", "price") },
        { "price_110", [](PaidSubmission& s) { s.price = 110; }, error("price", "price") },
        { "price_minus_10", [](PaidSubmission& s) { s.price = -10; }, error("price", "price") },
        // agents
        { "no_agents", [](PaidSubmission& s) { s.agents.clear(); }, error("required", "agents") },
        { "agents_by_case_and_spaces", [](PaidSubmission& s) { s.agents = { " Claude ", "CLAUDE", "codex-2" }; },
            ok },
        { "agent_with_space", [](PaidSubmission& s) { s.agents = { "claude", "claude code" }; },
            error("gecersiz", "agents") },
        { "agent_with_underscore", [](PaidSubmission& s) { s.agents = { "claude_code" }; },
            error("gecersiz", "agents") },
        { "blank_agent", [](PaidSubmission& s) { s.agents = { "  " }; }, error("gecersiz", "agents") },
        { "agent_40_bytes", [](PaidSubmission& s) { s.agents = { std::string(40, 'a') }; }, ok },
        { "agent_41_bytes", [](PaidSubmission& s) { s.agents = { std::string(41, 'a') }; },
            error("gecersiz", "agents") },
        { "agent_non_ascii", [](PaidSubmission& s) { s.agents = { "çlaude" }; }, error("gecersiz", "agents") },
        // file count, before any path
        { "files_40_with_bad_paths", with_files(std::vector<std::string>(40, "a b")), path_error("bad-path", "a b") },
        { "files_41_with_bad_paths", with_files(std::vector<std::string>(41, "a b")),
            error("too-many-files", "files") },
        { "no_files", with_files({}), error("missing-skill-md", "files") },
        // path normalisation
        { "dot_slash_twice", with_files({ " ././SKILL.md " }), ok },
        { "dot_slash_then_backslash", with_files({ "./.\\SKILL.md" }), path_error("bad-path", "./SKILL.md") },
        { "backslashes", with_files({ "docs\\SKILL.md" }), ok },
        // path rule
        { "empty_segment", with_path("a//b.md"), path_error("bad-path", "a//b.md") },
        { "leading_slash", with_path("/b.md"), path_error("bad-path", "/b.md") },
        { "trailing_slash", with_path("a/"), path_error("bad-path", "a/") },
        { "dot_dot", with_path("a/../b.md"), path_error("bad-path", "a/../b.md") },
        { "ends_with_dot", with_path("a./b.md"), path_error("bad-path", "a./b.md") },
        { "space", with_path("a b.md"), path_error("bad-path", "a b.md") },
        { "plus", with_path("a+b.md"), path_error("bad-path", "a+b.md") },
        { "leading_dot_segment", with_path(".config/b.md"), ok },
        { "path_160_bytes", with_path(std::string(157, 'p') + ".md"), ok },
        { "path_161_bytes", with_path(std::string(158, 'p') + ".md"),
            path_error("bad-path", std::string(158, 'p') + ".md") },
        { "reserved_con", with_path("con"), path_error("bad-path", "con") },
        { "reserved_CON_txt", with_path("docs/CON.txt"), path_error("bad-path", "docs/CON.txt") },
        { "reserved_Nul_md", with_path("Nul.md"), path_error("bad-path", "Nul.md") },
        { "reserved_com1_json", with_path("com1.json"), path_error("bad-path", "com1.json") },
        { "reserved_LPT9", with_path("LPT9"), path_error("bad-path", "LPT9") },
        { "not_reserved", with_files({ "SKILL.md", "com", "com0", "com10", "console.md", "lpt", "nul-x.md" }), ok },
        // duplicates and sizes
        { "same_path_twice", with_files({ "SKILL.md", "./SKILL.md" }), path_error("duplicate-path", "SKILL.md") },
        { "paths_by_case", with_files({ "SKILL.md", "skill.md" }), ok },
        { "file_100000_bytes", [](PaidSubmission& s) { s.files[0].content = std::string(100'000, 'x'); }, ok },
        { "file_100001_bytes",
            [](PaidSubmission& s) {
                s.files.push_back({ "big.md", std::string(100'001, 'x') });
                // The bad path comes after the oversized file, yet the size error is expected:
                // each file is checked in full before the next one.
                s.files.push_back({ "a b", "x" });
            },
            path_error("file-too-large", "big.md") },
        { "files_400000_bytes",
            [](PaidSubmission& s) {
                // Four files of 100000 bytes reach the total limit of 400000 exactly, with each
                // one also at its own limit.
                s.files = { { "SKILL.md", std::string(100'000, 'x') } };
                for (int i = 1; i < 4; ++i)
                    s.files.push_back({ fmt::format("f{}.md", i), std::string(100'000, 'x') });
            },
            ok },
        { "files_400001_bytes",
            [](PaidSubmission& s) {
                s.files = { { "SKILL.md", std::string(100'000, 'x') } };
                for (int i = 1; i < 4; ++i)
                    s.files.push_back({ fmt::format("f{}.md", i), std::string(100'000, 'x') });
                // This one byte brings the total to 400001. No single file is at fault, so the
                // error names files and gives no path.
                s.files.push_back({ "one.md", "x" });
            },
            error("files-too-large", "files") },
        { "skill_md_in_a_subfolder", with_files({ "docs/deep/Skill.MD", "readme.md" }), ok },
        { "no_skill_md", with_files({ "readme.md", "SKILL.md.txt", "SKILL.md/x" }),
            error("missing-skill-md", "files") },
        // images
        { "four_images", with_images({ png(), png(), png(), png() }), ok },
        { "five_images", with_images({ "x", "x", "x", "x", "x" }), error("too-many-images", "images") },
        { "second_image_failing", with_images({ png(), "data:image/png,abc" }), error("image-format", "images.1") },
        { "jpeg", with_images({ data_url("image/jpeg", fixture_bytes("tiny.jpg")) }), ok },
        { "webp", with_images({ data_url("image/webp", fixture_bytes("tiny.webp")) }), ok },
        { "gif", with_images({ data_url("image/gif", fixture_bytes("tiny.gif")) }), error("image-format", "images.0") },
        { "text_type_with_png_bytes", with_images({ data_url("text/plain", fixture_bytes("tiny.png")) }), ok },
        { "spaces_around_base64", with_images({ "data:image/png;base64,  " + png().substr(22) + " \n" }), ok },
        { "missing_padding",
            [](PaidSubmission& s) {
                auto url = data_url("image/jpeg", fixture_bytes("tiny.jpg"));
                // Guards the fixture: if its base64 had no padding, the loop would strip nothing
                // and the row would test an intact picture.
                EXPECT_EQ(url.back(), '=');
                while (url.back() == '=')
                    url.pop_back();
                s.images = { { url } };
            },
            error("image-format", "images.0") },
        { "three_bytes", with_images({ data_url("image/jpeg", "\xFF\xD8\xFF") }), error("image-format", "images.0") },
        { "picture_400000_bytes", with_images({ png_of_size(400'000) }), ok },
        { "picture_400001_bytes", with_images({ png_of_size(400'001) }), error("image-too-large", "images.0") },
        { "data_url_533401_bytes", with_images({ png() + std::string(533'401 - png().size(), ' ') }),
            error("image-too-large", "images.0") },
        // video
        { "blank_video", with_video("   "), ok },
        { "watch_link", with_video(" https://www.youtube.com/watch?v=" + id + " "), ok },
        { "m_host", with_video("https://m.youtube.com/watch?list=x&v=" + id), ok },
        { "www_then_m", with_video("https://www.m.youtube.com/embed/" + id), ok },
        { "m_then_www", with_video("https://m.www.youtube.com/embed/" + id), error("video", "video") },
        { "shorts", with_video("https://youtube.com/shorts/" + id + "/more"), ok },
        { "v_wins_over_shorts", with_video("https://youtube.com/shorts/short?v=" + id), ok },
        { "other_path", with_video("https://youtube.com/channel/" + id), error("video", "video") },
        { "short_link", with_video("https://youtu.be/" + id + "?t=3"), ok },
        { "short_link_second_segment", with_video("https://youtu.be/" + id + "/x"), error("video", "video") },
        { "id_of_10", with_video("https://youtu.be/" + id.substr(1)), error("video", "video") },
        { "id_of_12", with_video("https://youtu.be/" + id + "x"), error("video", "video") },
        { "other_host", with_video("https://vimeo.com/watch?v=" + id), error("video", "video") },
        { "not_a_url", with_video("youtube.com/watch?v=" + id), error("video", "video") },
        // claims
        { "scores_0_and_100", with_claims({ { "claude", 0 }, { "codex", 100 } }), ok },
        { "score_101", with_claims({ { "claude", 101 } }), error("claims", "claims") },
        { "score_minus_1", with_claims({ { "claude", -1 } }), error("claims", "claims") },
        { "score_key_by_case", with_claims({ { "Claude", 5 } }), error("claims", "claims") },
        { "score_for_another_agent", with_claims({ { "gemini", 5 } }), error("claims", "claims") },
        { "three_notes", with_claims({}, { "one", "two", "six" }), ok },
        { "four_notes", with_claims({}, { "one", "two", "six", "ten" }), error("claims", "claims") },
        { "short_note", with_claims({}, { " ab " }), error("too-short", "claims") },
        { "blank_note", with_claims({}, { "  " }), error("required", "claims") },
        { "long_note", with_claims({}, { std::string(91, 'n') }), error("too-long", "claims") },
        // the whole body
        { "body_over_5_mb",
            [](PaidSubmission& s) {
                s.agents.clear();
                // Each name is the counter padded with zeros to 40 digits, the longest name
                // allowed. They must all differ, since repeated agents are merged. With quotes and
                // a comma each takes 43 bytes, so 130000 of them make about 5.59 million bytes,
                // past the limit whether a megabyte is counted as 1000 or 1024 squared.
                for (int i = 0; i < 130'000; ++i)
                    s.agents.push_back(fmt::format("{:0>40}", i));
            },
            json { { "kind", "tooLarge" } } },
    }),
    [](const ::testing::TestParamInfo<Row>& info) { return info.param.label; });

TEST(BuildBody, one_full_submission)
{
    PaidSubmission submission;
    submission.title = "  PDF kit ";
    submission.summary = " Reads PDF files well ";
    submission.price = 30;
    // Names are trimmed and lowered, then repeats are dropped with the first place kept, giving
    // codex, claude.
    submission.agents = { " Codex", "claude", "CODEX" };
    // Unlike title and summary, the category is passed on with its spaces and capitals.
    submission.category = " Docs ";
    submission.files = { { "./SKILL.md", "# PDF kit\n\"quoted\" é" }, { "scripts\\run.sh", "echo" } };
    submission.images
        = { { "data:text/plain;base64," + util::crypto::base64_encode(fixture_bytes("tiny.png")) },
              { data_url("image/jpeg", fixture_bytes("tiny.jpg")) } };
    submission.video = " https://youtu.be/" + id + " ";
    // Scores sit in a std::map, so claude is written before codex whatever the order here. Notes
    // keep their order and are trimmed.
    submission.claims = Claims { { { "codex", 90 }, { "claude", 80 } }, { "  Fast  ", "Reads scans" } };
    auto body = build(std::move(submission));
    ASSERT_TRUE(body.has_value()) << body.error().to_json().dump();
    auto png_b64 = util::crypto::base64_encode(fixture_bytes("tiny.png"));
    auto jpg_b64 = util::crypto::base64_encode(fixture_bytes("tiny.jpg"));
    // Object members come out in alphabetical order, while lists such as agents and files keep the
    // order of the submission. The backslash in the script's path has become a slash.
    EXPECT_EQ(*body,
        R"({"agents":["codex","claude"],"category":" Docs ","claims":{"notes":["Fast","Reads scans"],)"
        R"("scores":{"claude":80,"codex":90}},"files":[{"content":"# PDF kit\n\"quoted\" é","path":"SKILL.md"},)"
        R"({"content":"echo","path":"scripts/run.sh"}],"images":["data:image/png;base64,)"
            + png_b64 + R"(","data:image/jpeg;base64,)" + jpg_b64
            + R"("],"price":30,"summary":"Reads PDF files well","title":"PDF kit","video":"https://youtu.be/)" + id
            + R"("})");
}

TEST(BuildBody, without_category_video_or_claims)
{
    auto body = build(valid_submission());
    ASSERT_TRUE(body.has_value());
    // Optional parts are still written: an unset category becomes "diger", the video an empty
    // string, and claims an object with empty notes and scores.
    EXPECT_EQ(*body,
        R"({"agents":["claude"],"category":"diger","claims":{"notes":[],"scores":{}},)"
        R"("files":[{"content":"# PDF kit","path":"SKILL.md"}],"images":[],"price":50,)"
        R"("summary":"Reads PDF files well","title":"PDF kit","video":""})");
    // An empty category counts as set, so it stays empty and is not replaced by "diger".
    auto empty_category = valid_submission();
    empty_category.category = "";
    EXPECT_NE(build(std::move(empty_category))->find(R"("category":"",)"), std::string::npos);
}

} // namespace
} // namespace quv::site::upload
