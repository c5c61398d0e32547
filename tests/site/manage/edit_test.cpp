/*
 * Tests editing and deleting a community and handling its pictures, by calling the bound commands
 * against a scripted transport. A test queues a reply, makes the call, then looks at the answer
 * and at the last request; the count of sent requests shows whether a bad input was stopped
 * locally. Replies must therefore be queued before the call that uses them, and only for calls
 * expected to send. The picture check is also run directly on data URLs, without the dispatcher.
 */
#include "site/commands/commands_fixture.h"

#include "site/manage/bind.h"
#include "site/manage/pictures.h"
#include "util/crypto/base64.h"

namespace quv::site::manage::edit_test {
namespace {

using json = nlohmann::ordered_json;

// The tests pass the id as "My-Community", once with spaces around it, so a match here also proves
// that ids are trimmed and lower-cased.
constexpr std::string_view community_url = "https://quvskills.example/api/communities/my-community";

class Edit : public commands::CommandsTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the binding uses the fixture's dispatcher and state.
        // A failed ASSERT here keeps the test body from running without its commands.
        CommandsTest::SetUp();
        ASSERT_TRUE(bind_manage_commands(dispatcher, state));
    }
};

TEST_F(Edit, sends_the_given_fields_checked_in_order)
{
    // One character outside the basic plane: four bytes in UTF-8, two units in UTF-16. The name
    // limit fits 60 UTF-16 units: 59 letters plus this make 61 and are refused, 58 plus this make
    // 60 and pass.
    const std::string astral = "\xF0\x9F\x98\x80";
    struct Row {
        json edit;
        // Holds one of three things: text starting with "{" is the exact request body,
        // "code:field" is the expected validation error, and an empty string means success with
        // nothing sent.
        std::string outcome;
    };
    // Bodies list their keys alphabetically, whatever order the edit used. A null leaves a field
    // unchanged, except for category, where null or blanks are sent as null to clear it. When
    // several fields are bad, the first in checking order is reported, so a short name hides a
    // wrong slow. Agents are checked one by one before they are counted: seven good ones give
    // too-many, but eight with "Bad" among them give gecersiz. An array edit is read by position.
    const Row rows[] = {
        { { { "name", " Data\tClub   Two " } }, R"({"name":"Data Club Two"})" },
        { { { "name", std::string(59, 'n') + astral } }, "too-long:name" },
        { { { "name", std::string(58, 'n') + astral } }, R"({"name":")" + std::string(58, 'n') + astral + "\"}" },
        { { { "name", "ab" } }, "too-short:name" },
        { { { "name", "   " } }, "required:name" },
        { { { "about", "   " } }, R"({"about":""})" },
        { { { "about", std::string(501, 'a') } }, "too-long:about" },
        { { { "rules", std::string(2000, 'r') } }, R"({"rules":")" + std::string(2000, 'r') + "\"}" },
        { { { "rules", std::string(2001, 'r') } }, "too-long:rules" },
        { { { "category", "  " } }, R"({"category":null})" },
        { { { "category", nullptr } }, R"({"category":null})" },
        { { { "category", " veri " } }, R"({"category":"veri"})" },
        { { { "category", "Veri" } }, "gecersiz:category" },
        { { { "category", std::string(24, 'c') } }, R"({"category":")" + std::string(24, 'c') + "\"}" },
        { { { "category", std::string(25, 'c') } }, "gecersiz:category" },
        { { { "agents", { " claude ", "codex" } } }, R"({"agents":["claude","codex"]})" },
        { { { "agents", json::array() } }, R"({"agents":[]})" },
        { { { "agents", { "claude", "claude" } } }, "gecersiz:agents" },
        { { { "agents", { "a", "b", "c", "d", "e", "f" } } }, R"({"agents":["a","b","c","d","e","f"]})" },
        { { { "agents", { "a", "b", "c", "d", "e", "f", "g" } } }, "too-many:agents" },
        { { { "agents", { "a", "b", "c", "d", "e", "f", "g", "Bad" } } }, "gecersiz:agents" },
        { { { "agents", { std::string(41, 'a') } } }, "gecersiz:agents" },
        { { { "agents", { " " } } }, "gecersiz:agents" },
        { { { "visibility", "onayli" } }, R"({"visibility":"onayli"})" },
        { { { "visibility", " acik" } }, "gecersiz:visibility" },
        { { { "visibility", "Acik" } }, "gecersiz:visibility" },
        { { { "slow", 300 } }, R"({"slow":300})" },
        { { { "slow", 0 } }, R"({"slow":0})" },
        { { { "slow", 15 } }, "gecersiz:slow" },
        { { { "slow", -10 } }, "gecersiz:slow" },
        { { { "name", "ab" }, { "slow", 15 } }, "too-short:name" },
        { { { "slow", 10 }, { "about", "a" } }, R"({"about":"a","slow":10})" },
        { { { "visibility", "gizli" }, { "slow", 60 }, { "rules", "r" }, { "name", "Name" }, { "category", nullptr },
              { "agents", { "x" } }, { "about", "A" } },
            R"({"about":"A","agents":["x"],"category":null,"name":"Name","rules":"r","slow":60,"visibility":"gizli"})" },
        { json::array({ "Name", nullptr, nullptr, "veri" }), R"({"category":"veri","name":"Name"})" },
        { json::object(), "" },
        { { { "name", nullptr }, { "about", nullptr }, { "agents", nullptr }, { "slow", nullptr } }, "" },
    };
    for (const auto& row : rows) {
        auto before = transport.sent();
        bool sends = row.outcome.starts_with('{');
        // A reply is queued only for rows that send, so none is left over to answer a later row.
        if (sends)
            transport.reply(200, "");
        auto answer = call("site_manage_edit", { { "id", " My-Community " }, { "edit", row.edit } });
        if (row.outcome.empty() || sends) {
            ASSERT_TRUE(answer.ok) << row.edit.dump() << answer.value.dump();
            EXPECT_EQ(answer.value, nullptr);
            // An edit without changes succeeds with the same null answer as a real one, so only
            // the request count tells them apart.
            EXPECT_EQ(transport.sent(), before + (sends ? 1 : 0)) << row.edit.dump();
            if (sends) {
                EXPECT_EQ(transport.last().url, community_url);
                EXPECT_EQ(transport.last().body, row.outcome);
            }
            continue;
        }
        // Splits at the first colon: "too-long:name" gives the code too-long and the field name.
        auto colon = row.outcome.find(':');
        EXPECT_EQ(answer.value, validation(row.outcome.substr(0, colon), row.outcome.substr(colon + 1)))
            << row.edit.dump();
        // A refused edit must not reach the site, not even with those of its fields that are good.
        EXPECT_EQ(transport.sent(), before);
    }
}

TEST_F(Edit, unreadable_edits_are_argument_errors)
{
    // These fail while the arguments are being read, before any field rule applies, and so answer
    // a plain string and not a validation object. 18446744073709551615 is the largest unsigned
    // 64-bit value, 10.5 is no integer, and the array holds eight values for an edit of seven
    // fields.
    for (json edit : { json { { "name", 5 } }, json { { "agents", { 1 } } }, json { { "slow", 10.5 } },
             json { { "slow", "10" } }, json { { "slow", 18446744073709551615u } }, json { { "category", 3 } },
             json::array({ 1, 2, 3, 4, 5, 6, 7, 8 }), json("name"), json(nullptr) }) {
        auto answer = call("site_manage_edit", { { "id", "c" }, { "edit", edit } });
        EXPECT_TRUE(answer.value.is_string()) << edit.dump() << answer.value.dump();
    }
    // The empty edit has nothing to send, yet the community is still checked, so a bad id is not
    // hidden by an empty change.
    EXPECT_EQ(call("site_manage_edit", { { "id", "a b" }, { "edit", json::object() } }).value,
        validation("gecersiz", "community"));
    EXPECT_EQ(transport.sent(), 0u);
}

TEST_F(Edit, site_answers_decide_without_being_read)
{
    // The site's error body holds just a code; the field "name" in the answer is added on this
    // side.
    transport.reply(400, R"({"error":"ayrilmis"})");
    EXPECT_EQ(call("site_manage_edit", { { "id", "c" }, { "edit", { { "name", "Admin" } } } }).value,
        validation("ayrilmis", "name"));
    // An empty body is not valid JSON, so accepting it shows that the status alone decides a
    // delete.
    for (const char* body : { "", "{}" }) {
        transport.reply(200, body);
        EXPECT_EQ(call("site_manage_delete", { { "id", "My-Community" } }).value, nullptr) << body;
        EXPECT_EQ(transport.last().method, transport::Method::Delete);
        EXPECT_EQ(transport.last().url, community_url);
    }
    transport.reply(403, R"({"error":"yetki"})");
    EXPECT_EQ(call("site_manage_delete", { { "id", "c" } }).value["kind"], "forbidden");
}

std::string png(std::size_t size)
{
    // Only the eight signature bytes are real PNG data; the rest is filler. The size includes the
    // signature, so anything below 8 would cut it off and the type would no longer be recognised.
    std::string bytes("\x89PNG\r\n\x1a\n", 8);
    bytes.resize(size, 'p');
    return bytes;
}

// The label is free to disagree with the bytes, which lets the rows show that the type is taken
// from the content.
std::string data_url(const std::string& bytes, std::string_view label = "image/png")
{
    return "data:" + std::string(label) + ";base64,"
        + util::crypto::base64_encode(util::crypto::Bytes(bytes.begin(), bytes.end()));
}

TEST(PictureCheck, measures_decodes_and_judges_the_bytes)
{
    const json too_large = { { "kind", "tooLarge" } };
    struct Row {
        std::string kind;
        std::string url;
        // An outcome starting with "image/" is the detected type. Otherwise it is tooLarge, gorsel
        // for an unusable image, or gecersiz for an unknown kind.
        std::string outcome;
    };
    const std::string jpeg = "\xFF\xD8\xFF\xE0 jpeg";
    // The explicit length of 16 is needed because the size field contains zero bytes; without it
    // the string would end after "\x10".
    const std::string webp = std::string("RIFF\x10\0\0\0WEBPVP8 ", 16);
    // The limits apply to the decoded bytes: 204,800 for an avatar and 512,000 for a cover, both
    // inclusive. The text is measured before it is decoded: 273,073 characters are not a multiple
    // of four and could never decode, yet they give tooLarge, while 273,071 are let through to
    // decoding and give gorsel.
    const Row rows[] = {
        { "avatar", data_url(png(204'800)), "image/png" },
        { "avatar", data_url(png(204'801)), "tooLarge" },
        { "cover", data_url(png(512'000)), "image/png" },
        { "cover", data_url(png(512'001)), "tooLarge" },
        { "avatar", "data:image/png;base64," + std::string(273'072, 'A'), "tooLarge" },
        { "avatar", "data:image/png;base64," + std::string(273'073, 'A'), "tooLarge" },
        { "avatar", "data:image/png;base64," + std::string(273'071, 'A'), "gorsel" },
        { "avatar", data_url(jpeg), "image/jpeg" },
        { "avatar", data_url(png(20), "text/plain"), "image/png" },
        { "avatar", data_url(jpeg, "image/png"), "image/jpeg" },
        { "avatar", data_url(webp), "image/webp" },
        { "avatar", data_url("GIF89a......"), "gorsel" },
        { "avatar", "  " + data_url(png(20)) + "\n", "image/png" },
        { "avatar", "DATA:image/png;base64," + util::crypto::base64_encode(util::crypto::Bytes(8, 1)), "gorsel" },
        { "avatar", "data:image/png," + std::string(12, 'A'), "gorsel" },
        { "avatar", "data:image/png;base64,", "gorsel" },
        { "avatar", "data:image/png;base64,iVBORw0K\nGgo=", "gorsel" },
        { "avatar", "data:image/png;base64,iVBORw0KGgo", "gorsel" },
        { "avatar", "data:image/png;base64,iVBORw0KGgp=", "gorsel" },
        { "Avatar", "bad", "gecersiz" },
        { "banner", data_url(png(20)), "gecersiz" },
    };
    for (const auto& row : rows) {
        // The kind is judged before the URL, so "Avatar" with the text "bad" reports the kind.
        // Decoding is strict: white space around the URL is dropped, but a newline inside the
        // data, missing padding or stray low bits are refused. The last is why GgP-style endings
        // matter: "Ggo=" is accepted base64, "Ggp=" leaves a set bit behind the final byte.
        auto checked = picture(row.kind, row.url);
        // Some of these URLs run to hundreds of thousands of characters, so failure messages show
        // just the first 40.
        std::string what = row.url.substr(0, 40);
        if (row.outcome.starts_with("image/")) {
            ASSERT_TRUE(checked) << what << json(checked.error().to_json()).dump();
            EXPECT_EQ(checked->type, row.outcome) << what;
            continue;
        }
        ASSERT_FALSE(checked) << what;
        if (row.outcome == "tooLarge")
            EXPECT_EQ(json(checked.error().to_json()), too_large) << what;
        else if (row.outcome == "gorsel")
            EXPECT_EQ(json(checked.error().to_json()), json({ { "code", "gorsel" }, { "field", "image" }, { "kind", "validation" } }))
                << what;
        else
            EXPECT_EQ(json(checked.error().to_json()), json({ { "code", "gecersiz" }, { "field", "kind" }, { "kind", "validation" } }))
                << what;
    }
}

TEST_F(Edit, uploads_need_a_good_picture_then_a_session)
{
    auto upload = [&](const std::string& url) {
        return call("site_manage_media_upload", { { "id", "My-Community" }, { "kind", "cover" }, { "dataUrl", url } });
    };
    // Both calls are made signed out. The bad picture is reported first, and only a good one gets
    // as far as the missing session.
    EXPECT_EQ(upload("data:x").value, validation("gorsel", "image"));
    EXPECT_EQ(upload(data_url(png(30))).value, json({ { "kind", "unauthenticated" } }));
    EXPECT_EQ(transport.sent(), 0u);
    sign_in();
    transport.reply(200, R"({"url":"/m/c/my-community/cover.png"})");
    // The label says text/plain on purpose; the request below must still carry image/png, as found
    // in the bytes.
    auto answer = upload(data_url(png(30), "text/plain"));
    ASSERT_TRUE(answer.ok) << answer.value.dump();
    EXPECT_EQ(answer.value, "/m/c/my-community/cover.png");
    EXPECT_EQ(transport.last().url, "https://quvskills.example/m/community/my-community/cover");
    // The raw image bytes are sent, not the data URL or its base64 text.
    EXPECT_EQ(transport.last().body, png(30));
    bool typed = false;
    for (const auto& header : transport.last().headers)
        typed = typed || (header.name == "Content-Type" && header.value == "image/png");
    EXPECT_TRUE(typed);
    // A 200 is not enough for an upload, because the answer has to supply a url string. A missing
    // or numeric url and a body that is not JSON all become a bad-response that keeps the status.
    for (const char* body : { "{}", R"({"url":5})", "", "x" }) {
        transport.reply(200, body);
        EXPECT_EQ(upload(data_url(png(30))).value,
            json({ { "code", "bad-response" }, { "kind", "server" }, { "status", 200 } }))
            << body;
    }
    transport.reply(400, R"({"error":"gorsel"})");
    EXPECT_EQ(upload(data_url(png(30))).value, validation("gorsel", "image"));
}

TEST_F(Edit, removals_send_the_kind_and_community)
{
    // A 204 carries no body, and the removal still answers null as it does for "{}".
    transport.reply(204);
    EXPECT_EQ(call("site_manage_media_remove", { { "id", "My-Community" }, { "kind", "cover" } }).value, nullptr);
    EXPECT_EQ(transport.last().method, transport::Method::Delete);
    EXPECT_EQ(transport.last().url, "https://quvskills.example/api/media?kind=cover&community=my-community");
    transport.reply(200, "{}");
    EXPECT_EQ(call("site_manage_media_remove", { { "id", "c" }, { "kind", "avatar" } }).value, nullptr);
    auto before = transport.sent();
    // Kinds are compared with case, so "Cover" is refused.
    EXPECT_EQ(call("site_manage_media_remove", { { "id", "c" }, { "kind", "Cover" } }).value,
        validation("gecersiz", "kind"));
    // Id and kind are both wrong here, and the community is the one reported, which fixes the
    // order of the two checks.
    EXPECT_EQ(call("site_manage_media_remove", { { "id", "" }, { "kind", "Cover" } }).value,
        validation("gecersiz", "community"));
    EXPECT_EQ(transport.sent(), before);
}

} // namespace
} // namespace quv::site::manage::edit_test
