/*
 * Tests the list of a seller's own work and the two ways to submit something new, free and paid.
 * The list command makes two requests, submissions first and products second, so replies are
 * queued in that order and a failed first request must prevent the second. Submissions are checked
 * locally before anything is sent, and the tests compare `transport.sent()` before and after to
 * prove it. Malformed paid arguments are refused as text, while rule violations come back as
 * structured errors.
 */
#include "commands_fixture.h"

#include <fmt/format.h>

namespace quv::site::commands {
namespace {

constexpr const char* submissions_url = "https://quvskills.example/api/submissions";
constexpr const char* products_url = "https://quvskills.example/api/products?sahip=ben";

std::string product(std::string_view members)
{
    // Doubled braces are literal ones for fmt, and the single pair in the middle takes the text.
    // Passing `"status":"red"` gives `{"items":[{"status":"red"}]}`.
    return fmt::format(R"({{"items":[{{{}}}]}})", members);
}

class Publishing : public CommandsTest { };

TEST_F(Publishing, my_products_reads_submissions_then_products)
{
    sign_in();
    // The second submission uses the array form: repo, note, agents, status, at. The unknown
    // members `x` and `total` have to be dropped without an error.
    transport.reply(200, R"({"items":[{"repo":"ada/pdf","note":"n","agents":["claude"],"status":"red","at":5,"x":1},)"
                         R"(["ada/md","",[],"Yayinda",6]],"total":2})");
    // Queued second because the command asks for products second; swapping the two replies would
    // feed each list to the wrong reader.
    transport.reply(200,
        R"({"items":[{"id":"p 1","title":"PDF","summary":"S","agents":["codex"],"price":30,"kind":"skill",)"
        R"("category":"","status":"yayinda","featured":true,"note":"","at":7,"sales":1,"cover":0,"earned":2,)"
        R"("saves":3,"sales30":4,"views":5,"attempts":6,"downloads":8,"extra":[1]},{"id":"p2","cover":-2,)"
        R"("note":"fix it","category":null}]})");
    auto answer = call("site_my_products");
    ASSERT_TRUE(answer.ok) << answer.value.dump();
    auto requests = transport.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].url, submissions_url);
    EXPECT_EQ(requests[1].url, products_url);
    // The lists treat notes differently: an empty product note becomes null, while an empty
    // submission note stays "". The cover number turns into a URL with the id percent-encoded, so
    // "p 1" with cover 0 ends in `p%201/media/0`. The number is not range-checked, which is why -2
    // ends in `media/-2`. The product's `at` is renamed to `updatedAt`.
    EXPECT_EQ(answer.value.dump(),
        R"({"submissions":[{"repo":"ada/pdf","note":"n","agents":["claude"],"status":"rejected","at":5},)"
        R"({"repo":"ada/md","note":"","agents":[],"status":"Yayinda","at":6}],)"
        R"("products":[{"id":"p 1","title":"PDF","summary":"S","agents":["codex"],"price":30,"kind":"skill",)"
        R"("category":"","status":"live","featured":true,"note":null,"updatedAt":7,"sales":1,"sales30":4,)"
        R"("earned":2,"saves":3,"views":5,"attempts":6,"downloads":8,)"
        R"("coverUrl":"https://quvskills.example/api/products/p%201/media/0"},)"
        R"({"id":"p2","title":"","summary":"","agents":[],"price":0,"kind":"","category":null,"status":"",)"
        R"("featured":false,"note":"fix it","updatedAt":0,"sales":0,"sales30":0,"earned":0,"saves":0,"views":0,)"
        R"("attempts":0,"downloads":0,"coverUrl":"https://quvskills.example/api/products/p2/media/-2"}],)"
        R"("productsNeedVerification":false})");
}

TEST_F(Publishing, review_words_are_mapped_exactly)
{
    sign_in();
    struct Row {
        const char* word;
        const char* status;
    };
    // Three exact words are translated and everything else passes through unchanged, so "red"
    // becomes "rejected" but "RED" stays "RED". Matching without regard to case would break these
    // rows.
    const Row rows[] = { { "red", "rejected" }, { "yayinda", "live" }, { "inceleme", "review" }, { "RED", "RED" },
        { "Inceleme", "Inceleme" }, { "", "" }, { "taslak", "taslak" } };
    for (const auto& row : rows) {
        // Every round queues two replies because the command reads both lists, and the same word
        // goes through both to show that they share one mapping.
        transport.reply(200, fmt::format(R"({{"items":[{{"status":"{}"}}]}})", row.word));
        transport.reply(200, product(fmt::format(R"("status":"{}")", row.word)));
        auto answer = call("site_my_products");
        ASSERT_TRUE(answer.ok) << answer.value.dump();
        EXPECT_EQ(answer.value["submissions"][0]["status"], row.status) << row.word;
        EXPECT_EQ(answer.value["products"][0]["status"], row.status) << row.word;
        // These products carry no cover number, so there is no URL to build and the member is
        // null.
        EXPECT_EQ(answer.value["products"][0]["coverUrl"], nullptr);
    }
}

TEST_F(Publishing, listings_are_read_strictly)
{
    sign_in();
    // A reply without `items` is an empty list, not an error, and an unknown member is ignored.
    transport.reply(200, "{}");
    transport.reply(200, R"({"more":1})");
    EXPECT_EQ(call("site_my_products").value.dump(),
        R"({"submissions":[],"products":[],"productsNeedVerification":false})");

    struct Row {
        const char* submissions;
        const char* products;
        int status;
    };
    // The status tells which reply was rejected: submissions are answered with 200 and products
    // with 201. A null `products` marks rows where the first reply already fails and the second
    // request must not be made. Prices of 10.0 and 1e1 are refused although their value is whole,
    // because the number has to be written as an integer.
    const Row rows[] = {
        { R"({"items":[{"note":null}]})", nullptr, 200 },
        { R"({"items":[{"at":1.5}]})", nullptr, 200 },
        { R"({"items":null})", nullptr, 200 },
        { "", nullptr, 200 },
        { "{}", R"({"items":[{"price":10.0}]})", 201 },
        { "{}", R"({"items":[{"price":1e1}]})", 201 },
        { "{}", R"({"items":[{"cover":"0"}]})", 201 },
        { "{}", R"({"items":[{"featured":null}]})", 201 },
        { "{}", R"({"items":[{"title":null}]})", 201 },
        { "{}", R"({"items":[{"id":"a","id":"b"}]})", 201 },
        { "{}", "not json", 201 },
    };
    for (const auto& row : rows) {
        transport.reply(200, row.submissions);
        if (row.products)
            transport.reply(201, row.products);
        auto sent = transport.sent();
        // GoogleTest prints a null character pointer as "(null)", so rows without a products reply
        // can be streamed too.
        EXPECT_EQ(call("site_my_products").value, bad_response(row.status)) << row.submissions << row.products;
        // Expects two requests when the first list is readable and one when it is not.
        EXPECT_EQ(transport.sent(), sent + (row.products ? 2 : 1));
    }
}

TEST_F(Publishing, an_unverified_address_keeps_the_submissions)
{
    sign_in();
    transport.reply(200, R"({"items":[{"repo":"ada/pdf","status":"inceleme"}]})");
    // This one refusal of the second request is not an error for the caller: the submissions are
    // kept, the products are empty and a flag asks for verification.
    transport.reply(403, R"({"error":"email-dogrula"})");
    auto answer = call("site_my_products");
    ASSERT_TRUE(answer.ok) << answer.value.dump();
    EXPECT_EQ(answer.value["submissions"][0]["status"], "review");
    EXPECT_EQ(answer.value["products"], json::array());
    EXPECT_EQ(answer.value["productsNeedVerification"], true);

    // Any other refusal of the products fails the whole answer.
    transport.reply(200, R"({"items":[{"repo":"ada/pdf"}]})");
    transport.reply(500, "{}");
    EXPECT_EQ(call("site_my_products").value["kind"], "server");
}

TEST_F(Publishing, a_failing_first_request_sends_no_second)
{
    EXPECT_EQ(call("site_my_products").value, json({ { "kind", "unauthenticated" } }));
    EXPECT_EQ(transport.sent(), 0u);
    sign_in();
    // The same refusal on the first request does fail the command, since there are no submissions
    // yet to keep.
    transport.reply(403, R"({"error":"email-dogrula"})");
    EXPECT_EQ(call("site_my_products").value, json({ { "kind", "emailUnverified" } }));
    transport.go_offline();
    EXPECT_EQ(call("site_my_products").value, json({ { "kind", "offline" } }));
    // The two requests are the refused one and the offline attempt, so neither failure was
    // followed by a request for products.
    EXPECT_EQ(transport.sent(), 2u);
}

TEST_F(Publishing, free_submission_body_and_checks)
{
    // Exactly at the limit once trimmed: with the spaces and the newline around it the note has
    // 303 characters and still passes.
    const std::string note300(300, 'n');
    struct Row {
        json arguments;
        std::string body;
    };
    // The repository may be given as a full URL and is reduced to a lower-case "ada/pdf-kit". The
    // agents go out just as given, with spaces, repeats and empty names. Null and missing optional
    // arguments lead to the same body.
    const Row rows[] = {
        { { { "repo", "https://github.com/Ada/PDF-Kit" }, { "note", "  " + note300 + "\n" },
              { "agents", { " Claude", "claude", "" } } },
            R"({"agents":[" Claude","claude",""],"note":")" + note300 + R"(","repo":"ada/pdf-kit"})" },
        { { { "repo", "ada/pdf" }, { "note", nullptr }, { "agents", nullptr } },
            R"({"agents":[],"note":"","repo":"ada/pdf"})" },
        { { { "repo", "ada/pdf" } }, R"({"agents":[],"note":"","repo":"ada/pdf"})" },
    };
    // Nothing signs in here, so the free submission goes out without a local session check.
    for (const auto& row : rows) {
        transport.reply(201, R"({"repo":"ada/pdf","x":1})");
        auto answer = call("site_submit_free", row.arguments);
        ASSERT_TRUE(answer.ok) << answer.value.dump();
        EXPECT_EQ(answer.value, json({ { "repo", "ada/pdf" } }));
        EXPECT_EQ(transport.last().url, submissions_url);
        EXPECT_EQ(*transport.last().body, row.body);
    }
    auto sent = transport.sent();
    EXPECT_EQ(call("site_submit_free", { { "repo", "ada/pdf" }, { "note", std::string(301, 'n') } }).value,
        validation("too-long", "note"));
    EXPECT_EQ(call("site_submit_free", { { "repo", "not a repo" } }).value, validation("gecersiz", "repo"));
    // A thousand names of 20 letters make at least 20,000 bytes, and the size check stops them
    // before sending.
    std::vector<std::string> agents(1'000, std::string(20, 'a'));
    EXPECT_EQ(call("site_submit_free", { { "repo", "ada/pdf" }, { "agents", agents } }).value,
        json({ { "kind", "tooLarge" } }));
    EXPECT_EQ(transport.sent(), sent);

    // Both codes are tied to the repo field.
    for (const char* code : { "gecersiz", "var" }) {
        transport.reply(409, fmt::format(R"({{"error":"{}"}})", code));
        EXPECT_EQ(call("site_submit_free", { { "repo", "ada/pdf" } }).value["field"], "repo") << code;
    }
    // A success status is not enough: the answer needs the repo as a string.
    transport.reply(201, R"({"repo":null})");
    EXPECT_EQ(call("site_submit_free", { { "repo", "ada/pdf" } }).value, bad_response(201));
}

// Starts from a submission that passes the local checks and lays `members` over it by key, so a
// test names only what it wants to break. A known key is replaced and a new one added; `paid({ {
// "price", 55 } })` changes the price alone.
json paid(json members)
{
    json submission = { { "title", "PDF kit" }, { "summary", "Reads PDF files well" }, { "price", 50 },
        { "agents", { "claude" } }, { "files", { { { "path", "SKILL.md" }, { "content", "# PDF kit" } } } } };
    for (auto& [key, value] : members.items())
        submission[key] = value;
    return { { "submission", submission } };
}

TEST_F(Publishing, paid_submission_arguments_refuse_unknown_keys_first)
{
    struct Row {
        json arguments;
        const char* reason;
    };
    // The second row is wrong twice, with an empty title and an unknown key, and the key must be
    // reported: the shape is checked before the values. Arrays are accepted as a form of each
    // structure but need the exact length, so a file with one element or three is refused. A null
    // list or map is refused as well.
    const Row rows[] = {
        { paid({ { "extra", 1 } }),
            "unknown field `extra`, expected one of `title`, `summary`, `price`, `agents`, `category`, `files`, "
            "`images`, `video`, `claims`" },
        { paid({ { "title", "" }, { "extra", 1 } }), "unknown field `extra`" },
        { paid({ { "files", { { { "path", "SKILL.md" }, { "content", "x" }, { "mode", 1 } } } } }),
            "unknown field `mode`, expected `path` or `content`" },
        { paid({ { "images", { { { "dataUrl", "x" }, { "alt", "" } } } } }),
            "unknown field `alt`, expected `dataUrl`" },
        { paid({ { "claims", { { "notes", json::array() }, { "stars", 1 } } } }),
            "unknown field `stars`, expected `scores` or `notes`" },
        { paid({ { "price", 10.5 } }), "expected i64" },
        { paid({ { "price", 20.0 } }), "expected i64" },
        { paid({ { "files", nullptr } }), "expected a sequence" },
        { paid({ { "claims", { { "scores", nullptr } } } }), "expected a map" },
        { paid({ { "files", { json::array({ "SKILL.md" }) } } }), "struct UploadFile with 2 elements" },
        { paid({ { "images", { json::array() } } }), "struct UploadImage with 1 element" },
        { paid({ { "files", { json::array({ "SKILL.md", "x", "y" }) } } }), "fewer elements" },
        { { { "submission", json::array({ "PDF kit", "Reads PDF files well", 50 }) } },
            "struct PaidSubmission with 9 elements" },
        { { { "submission", 5 } }, "struct PaidSubmission" },
    };
    for (const auto& row : rows) {
        auto answer = call("site_submit_paid", row.arguments);
        EXPECT_FALSE(answer.ok);
        // Bad arguments are answered with a plain string, unlike the objects with a `kind` that
        // other failures return.
        ASSERT_TRUE(answer.value.is_string()) << row.arguments.dump() << answer.value.dump();
        auto text = answer.value.get<std::string>();
        EXPECT_NE(text.find("for command `site_submit_paid`"), std::string::npos) << text;
        // Only a part of the text has to match, so a row can give just the fragment it is about.
        EXPECT_NE(text.find(row.reason), std::string::npos) << text;
    }
    EXPECT_EQ(transport.sent(), 0u);
}

TEST_F(Publishing, paid_submission_in_array_form_is_built_and_sent)
{
    // The positions are title, summary, price, agents, category, files, images, video and claims.
    // nlohmann reads a braced list made up only of pairs that start with a string as an object, so
    // `{ { "claude", 70 } }` becomes the scores map, while `{ "Quick" }` stays a list.
    json submission = json::array({ " PDF kit ", "Reads PDF files well", 20, { "Claude" }, nullptr,
        { json::array({ "./SKILL.md", "# PDF kit" }), { { "path", "a.md" }, { "content", "a" } } },
        json::array(), nullptr, json::array({ { { "claude", 70 } }, { "Quick" } }) });
    transport.reply(201, R"({"id":"p9"})");
    auto answer = call("site_submit_paid", { { "submission", submission } });
    ASSERT_TRUE(answer.ok) << answer.value.dump();
    EXPECT_EQ(answer.value, json({ { "id", "p9" } }));
    auto sent = transport.last();
    EXPECT_EQ(sent.url, "https://quvskills.example/api/products");
    // The body shows the clean-up: the title is trimmed, "Claude" is lower-cased, "./SKILL.md"
    // loses its "./", a null category becomes "diger" and a null video "". A free submission
    // leaves its agents untouched.
    EXPECT_EQ(*sent.body,
        R"({"agents":["claude"],"category":"diger","claims":{"notes":["Quick"],"scores":{"claude":70}},)"
        R"("files":[{"content":"# PDF kit","path":"SKILL.md"},{"content":"a","path":"a.md"}],"images":[],)"
        R"("price":20,"summary":"Reads PDF files well","title":"PDF kit","video":""})");

    auto before = transport.sent();
    // 55 is refused locally although 20 and 50 both pass in this test.
    EXPECT_EQ(call("site_submit_paid", paid({ { "price", 55 } })).value, validation("price", "price"));
    // The offending path is put in `detail`, so the caller can tell which of several files is
    // meant.
    EXPECT_EQ(call("site_submit_paid", paid({ { "files", { { { "path", "a b" }, { "content", "" } } } } })).value,
        json({ { "code", "bad-path" }, { "detail", { { "path", "a b" } } }, { "field", "files" },
            { "kind", "validation" } }));
    EXPECT_EQ(transport.sent(), before);

    // An empty 201 is a bad response here because the new product's id has to come from the body.
    transport.reply(201, "");
    EXPECT_EQ(call("site_submit_paid", paid({})).value, bad_response(201));
    transport.reply(422, R"({"error":"gecersiz"})");
    auto refused = call("site_submit_paid", paid({}));
    EXPECT_EQ(refused.value["code"], "gecersiz");
    // The code "gecersiz" is tied to a field for free submissions, but here no field is named.
    EXPECT_FALSE(refused.value.contains("field"));
}

} // namespace
} // namespace quv::site::commands
