/*
 * Pins down what the profile, handle, pin and picture commands send and how they read the replies,
 * over a transport that records requests and plays back queued answers. Tables of cases go through
 * expect_requests, which queues a reply only for a row that should send and otherwise checks that
 * the request count stays the same. The other tests queue a reply themselves, and must do so
 * before the call that uses it. Rows with two faults, or a fault while signed out, fix the order
 * in which the commands check things.
 */
#include "people_fixture.h"

#include <fmt/format.h>

namespace quv::site::people {
namespace {

// The eight signature bytes alone pass as a PNG here, so the commands judge a picture by how it
// begins and not by decoding it.
const std::string png = "\x89PNG\r\n\x1A\n";
// The four bytes after RIFF are its size field. They are non-zero because a string built from a
// literal ends at the first zero byte, which would cut off the WEBP mark.
const std::string webp = "RIFF\x01\x02\x03\x04WEBPVP8 ";

// Encodes raw bytes as padded base64, three bytes to four characters. A rest of one or two bytes
// gets two or one "=": the two bytes FF D8 become 0xFFD800, whose upper three groups of six bits
// are 63, 61 and 32, giving "/9g=".
std::string base64_of(const std::string& bytes)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t at = 0;
    // Adding to the index instead of subtracting from the size keeps inputs shorter than three
    // bytes from wrapping the unsigned difference.
    for (; at + 3 <= bytes.size(); at += 3) {
        // The casts matter where char is signed: 0x89 would otherwise widen to a negative number
        // and spoil the bits above it.
        auto n = (std::uint8_t(bytes[at]) << 16) | (std::uint8_t(bytes[at + 1]) << 8) | std::uint8_t(bytes[at + 2]);
        for (int shift : { 18, 12, 6, 0 })
            out += alphabet[(n >> shift) & 63];
    }
    // The loop leaves zero, one or two bytes; with zero neither branch runs and no padding is
    // added.
    if (bytes.size() - at == 1) {
        auto n = std::uint8_t(bytes[at]) << 16;
        out += fmt::format("{}{}==", alphabet[(n >> 18) & 63], alphabet[(n >> 12) & 63]);
    } else if (bytes.size() - at == 2) {
        auto n = (std::uint8_t(bytes[at]) << 16) | (std::uint8_t(bytes[at + 1]) << 8);
        out += fmt::format("{}{}{}=", alphabet[(n >> 18) & 63], alphabet[(n >> 12) & 63], alphabet[(n >> 6) & 63]);
    }
    return out;
}

// Pads the head with filler to exactly size bytes in total, so the caps can be hit to the byte.
// The size must not be below the head's length, or the unsigned subtraction wraps and the string
// constructor throws.
std::string picture(const std::string& head, std::size_t size)
{
    return head + std::string(size - head.size(), 'p');
}

// The update command takes its members inside one argument named edit, and its messages about
// unreadable input mention that name.
json edit(json members)
{
    return json { { "edit", std::move(members) } };
}

// Builds the exact body text of a profile update. The arguments are pasted in as raw JSON, so a
// caller passes quotes for an empty string and the bare word null for no mate. All five members
// are written each time, in alphabetical order, because the runner compares bodies as text.
std::string edit_body(std::string_view agents, std::string_view bio, std::string_view links, std::string_view mate,
    std::string_view motto)
{
    return fmt::format(
        R"({{"agents":{},"bio":{},"links":{},"mate":{},"motto":{}}})", agents, bio, links, mate, motto);
}

class Profiles : public PeopleTest { };

// Without a session, profiles of others, handles and edits still go out, while the own profile,
// pins and pictures are refused. An upload checks the picture data, then the kind, then the
// session; a removal checks the session before the kind. In an edit a bad link wins over a bad
// mate, and a bad fourth link is reported as invalid before the list is called too long.
TEST_F(Profiles, signed_out_profile_commands_send_or_refuse_in_order)
{
    auto letters = [](std::size_t n) { return std::string(n, 'a'); };
    // Forty emoji take 160 bytes but 80 UTF-16 units. They pass as a motto like 80 letters do,
    // while 41 emoji (82 units) fail like 81 letters, so the limit counts UTF-16 units and neither
    // bytes nor code points.
    std::string emoji;
    for (int i = 0; i < 40; ++i)
        emoji += "\xF0\x9F\x98\x80";
    // Keys and handles lose outer blanks and leading @ signs: " @@New_Name " is sent as new_name.
    // A profile key is lower-cased in the five-character Ab_12 but kept as written in the
    // nine-character Some_User. An empty edit still sends all five members, as empty values or
    // null. The array form gives members by position, beginning with motto, mate and bio. Blank
    // links are skipped, and repeated agents are merged after trimming.
    std::vector<RequestCase> cases = {
        { "own profile, no key", "site_people_profile", json::object(), std::nullopt, unauthenticated() },
        { "own profile, blank key", "site_people_profile", { { "key", "   " } }, std::nullopt, unauthenticated() },
        { "own profile, null key", "site_people_profile", { { "key", nullptr } }, std::nullopt, unauthenticated() },
        { "short handle lower-cased", "site_people_profile", { { "key", " @Ab_12 " } },
            Sent { Method::Get, "api/profil?u=ab_12" } },
        { "id keeps its case", "site_people_profile", { { "key", "@Some_User" } },
            Sent { Method::Get, "api/profil?u=Some_User" } },
        { "neither id nor handle", "site_people_profile", { { "key", "a.b" } }, std::nullopt, not_found("yok") },
        { "space inside", "site_people_profile", { { "key", "a b" } }, std::nullopt, not_found("yok") },
        { "handle", "site_people_handle", { { "handle", " @@New_Name " } },
            Sent { Method::Post, "api/profil", R"({"action":"handle","handle":"new_name"})" } },
        { "handle too short", "site_people_handle", { { "handle", "ab" } }, std::nullopt,
            validation("gecersiz", "handle") },
        { "handle doubled underscore", "site_people_handle", { { "handle", "a__b" } }, std::nullopt,
            validation("gecersiz", "handle") },
        { "handle of 21 bytes", "site_people_handle", { { "handle", letters(21) } }, std::nullopt,
            validation("gecersiz", "handle") },
        { "blank motto and mate", "site_people_profile_update", edit({ { "motto", "   " }, { "mate", "   " } }),
            Sent { Method::Post, "api/profil", edit_body("[]", R"("")", "[]", "null", R"("")") } },
        { "empty edit", "site_people_profile_update", edit(json::object()),
            Sent { Method::Post, "api/profil", edit_body("[]", R"("")", "[]", "null", R"("")") } },
        { "array form", "site_people_profile_update", edit(json::array({ " m ", "claude", " b ", json::array(), json::array() })),
            Sent { Method::Post, "api/profil", edit_body("[]", R"("b")", "[]", R"("claude")", R"("m")") } },
        { "agents trimmed and deduplicated", "site_people_profile_update",
            edit({ { "agents", { "codex", " codex ", "claude", "claude" } } }),
            Sent { Method::Post, "api/profil", edit_body(R"(["codex","claude"])", R"("")", "[]", "null", R"("")") } },
        { "links skipped when blank and normalised", "site_people_profile_update",
            edit({ { "links", { "", "   ", " HTTPS://Example.COM " } } }),
            Sent { Method::Post, "api/profil", edit_body("[]", R"("")", R"(["https://example.com/"])", "null", R"("")") } },
        { "80 letters", "site_people_profile_update", edit({ { "motto", letters(80) } }),
            Sent { Method::Post, "api/profil", edit_body("[]", R"("")", "[]", "null", "\"" + letters(80) + "\"") } },
        { "40 emoji", "site_people_profile_update", edit({ { "motto", emoji } }),
            Sent { Method::Post, "api/profil", edit_body("[]", R"("")", "[]", "null", "\"" + emoji + "\"") } },
        { "81 letters", "site_people_profile_update", edit({ { "motto", letters(81) } }), std::nullopt,
            validation("too-long", "motto") },
        { "41 emoji", "site_people_profile_update", edit({ { "motto", emoji + "\xF0\x9F\x98\x80" } }), std::nullopt,
            validation("too-long", "motto") },
        { "bio of 281", "site_people_profile_update", edit({ { "bio", letters(281) } }), std::nullopt,
            validation("too-long", "bio") },
        { "plain http link", "site_people_profile_update", edit({ { "links", { "http://example.com" } } }),
            std::nullopt, validation("gecersiz", "links") },
        { "link with user", "site_people_profile_update", edit({ { "links", { "https://a@example.com" } } }),
            std::nullopt, validation("gecersiz", "links") },
        { "four links", "site_people_profile_update",
            edit({ { "links", { "https://a.example", "https://b.example", "https://c.example", "https://d.example" } } }),
            std::nullopt, validation("too-long", "links") },
        { "four links, the last refused", "site_people_profile_update",
            edit({ { "links", { "https://a.example", "https://b.example", "https://c.example", "http://d.example" } } }),
            std::nullopt, validation("gecersiz", "links") },
        { "agent not lower-cased", "site_people_profile_update", edit({ { "agents", { "Claude" } } }), std::nullopt,
            validation("gecersiz", "agents") },
        { "agent of 41 bytes", "site_people_profile_update", edit({ { "agents", { letters(41) } } }), std::nullopt,
            validation("gecersiz", "agents") },
        { "seven agents", "site_people_profile_update",
            edit({ { "agents", { "a", "b", "c", "d", "e", "f", "g" } } }), std::nullopt,
            validation("too-long", "agents") },
        { "bad mate", "site_people_profile_update", edit({ { "mate", "Bad!" } }), std::nullopt,
            validation("gecersiz", "mate") },
        { "bad link reported before bad mate", "site_people_profile_update",
            edit({ { "links", { "http://x.example" } }, { "mate", "Bad!" } }), std::nullopt,
            validation("gecersiz", "links") },
        { "pin signed out", "site_people_pin", { { "skill", "tool" }, { "on", true } }, std::nullopt,
            unauthenticated() },
        { "picture data first", "site_people_picture_upload", { { "kind", "Avatar" }, { "data", "data:x;base64,@@" } },
            std::nullopt, validation("gorsel", "image") },
        { "picture kind", "site_people_picture_upload", { { "kind", "Avatar" }, { "data", base64_of(png) } },
            std::nullopt, validation("gecersiz", "kind") },
        { "picture signed out", "site_people_picture_upload", { { "kind", "avatar" }, { "data", base64_of(png) } },
            std::nullopt, unauthenticated() },
        { "removal signed out before the kind", "site_people_picture_remove", { { "kind", "nope" } }, std::nullopt,
            unauthenticated() },
    };
    expect_requests(cases, R"({"id":"u1"})");
    // Looks through the requests of all the rows: without a session there must be no Cookie
    // header, not even an empty one.
    for (const auto& request : transport.requests())
        for (const auto& header : request.headers)
            EXPECT_NE(header.name, "Cookie");
}

TEST_F(Profiles, signed_in_pins_and_pictures_send_or_refuse_in_order)
{
    // Must come before the table, since pins and pictures would otherwise stop at the session
    // check and never reach the limits tested here.
    sign_in();
    // A pin drops the quv-live: prefix before sending, so the prefix alone leaves nothing and is
    // refused; 120 bytes pass and 121 do not. Avatars may have 204,800 bytes (200 * 1024) and
    // covers 512,000 (500 * 1024), counted after decoding, and the body is the raw picture. The
    // bytes decide the type: a PNG labelled image/gif goes out, while real GIF data, RIFF without
    // WEBP and a two-byte JPEG start are refused.
    std::vector<RequestCase> cases = {
        { "own profile", "site_people_profile", { { "key", " " } }, Sent { Method::Get, "api/profil" } },
        { "pin a live id", "site_people_pin", { { "skill", " quv-live:tool " }, { "on", true } },
            Sent { Method::Post, "api/shelf", R"({"on":true,"skill":"tool"})" } },
        { "unpin 120 bytes", "site_people_pin", { { "skill", std::string(120, 's') }, { "on", false } },
            Sent { Method::Post, "api/shelf", R"({"on":false,"skill":")" + std::string(120, 's') + "\"}" } },
        { "pin of the prefix alone", "site_people_pin", { { "skill", "quv-live:" }, { "on", true } }, std::nullopt,
            validation("gecersiz", "skill") },
        { "pin of 121 bytes", "site_people_pin", { { "skill", std::string(121, 's') }, { "on", true } },
            std::nullopt, validation("gecersiz", "skill") },
        { "avatar at its cap", "site_people_picture_upload",
            { { "kind", "avatar" }, { "data", "data:image/gif;base64," + base64_of(picture(png, 204'800)) } },
            Sent { Method::Post, "m/avatar", picture(png, 204'800) } },
        { "avatar over its cap", "site_people_picture_upload",
            { { "kind", "avatar" }, { "data", base64_of(picture(png, 204'801)) } }, std::nullopt,
            json { { "kind", "tooLarge" } } },
        { "cover at its cap", "site_people_picture_upload",
            { { "kind", "cover" }, { "data", base64_of(picture(webp, 512'000)) } },
            Sent { Method::Post, "m/cover", picture(webp, 512'000) } },
        { "gif", "site_people_picture_upload", { { "kind", "avatar" }, { "data", base64_of("GIF89a....") } },
            std::nullopt, validation("gorsel", "image") },
        { "riff without webp", "site_people_picture_upload",
            { { "kind", "avatar" }, { "data", base64_of("RIFF\x01\x02\x03\x04WAVEfmt ") } }, std::nullopt,
            validation("gorsel", "image") },
        { "two bytes", "site_people_picture_upload", { { "kind", "avatar" }, { "data", base64_of("\xFF\xD8") } },
            std::nullopt, validation("gorsel", "image") },
        { "remove avatar", "site_people_picture_remove", { { "kind", "avatar" } },
            Sent { Method::Delete, "api/media?kind=avatar" } },
        { "remove with a bad kind", "site_people_picture_remove", { { "kind", "Cover" } }, std::nullopt,
            validation("gecersiz", "kind") },
    };
    // One reply serves all the rows, so it has to suit each command; the uploads need its url,
    // without which they would answer a bad response.
    expect_requests(cases, R"({"url":"/m/u/x.png","id":"u1"})");
}

TEST_F(Profiles, uploads_name_the_detected_type)
{
    sign_in();
    // Each head gets two filler bytes and no type in the call, so the Content-Type sent can only
    // come from the leading bytes.
    const std::pair<std::string, const char*> kinds[]
        = { { png, "image/png" }, { "\xFF\xD8\xFF\xE0", "image/jpeg" }, { webp, "image/webp" } };
    for (const auto& [head, type] : kinds) {
        transport.reply(201, R"({"url":"/m/u/abc.webp"})");
        auto answer = call("site_people_picture_upload", { { "kind", "avatar" }, { "data", base64_of(head + "xx") } });
        ASSERT_TRUE(answer.ok) << answer.value.dump();
        EXPECT_EQ(answer.value, json("/m/u/abc.webp"));
        bool named = false;
        // Headers are a list, so the name and the value have to match in the same entry.
        for (const auto& header : transport.last().headers)
            named = named || (header.name == "Content-Type" && header.value == type);
        EXPECT_TRUE(named) << type;
    }
}

TEST_F(Profiles, upload_answers_without_a_stored_path_are_bad_responses)
{
    sign_in();
    // The url must be a string with a path on the site, as in "/m/u/abc.webp". A missing or null
    // one, an absolute address, "/m" with nothing below it and a number all count as a bad
    // response, which keeps the status 200 the site sent.
    for (const char* body : { R"({})", R"({"url":null})", R"({"url":"https://x.example/m/a"})", R"({"url":"/m"})",
             R"({"url":5})", "not json", "" }) {
        transport.reply(200, body);
        auto answer = call("site_people_picture_upload", { { "kind", "avatar" }, { "data", base64_of(png) } });
        EXPECT_EQ(answer.value, bad_response(200)) << body;
    }
}

TEST_F(Profiles, site_refusals_name_the_argument)
{
    sign_in();
    // The status decides the kind, 409 for a conflict and 422 for validation, and the site's error
    // text becomes the code. The reply names no field; the command supplies it, such as skill for
    // a pin and image for an upload.
    transport.reply(409, R"({"error":"alinmis"})");
    // The outer parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_EQ(call("site_people_handle", { { "handle", "taken" } }).value,
        (json { { "code", "alinmis" }, { "field", "handle" }, { "kind", "conflict" } }));
    transport.reply(422, R"({"error":"icerik"})");
    EXPECT_EQ(call("site_people_profile_update", edit({ { "bio", "x" } })).value, validation("icerik", "bio"));
    transport.reply(422, R"({"error":"vitrin-dolu"})");
    EXPECT_EQ(call("site_people_pin", { { "skill", "tool" }, { "on", true } }).value, validation("vitrin-dolu", "skill"));
    transport.reply(422, R"({"error":"gorsel"})");
    EXPECT_EQ(call("site_people_picture_upload", { { "kind", "cover" }, { "data", base64_of(png) } }).value,
        validation("gorsel", "image"));
}

TEST_F(Profiles, acknowledged_changes_accept_any_2xx_body_of_the_site)
{
    sign_in();
    // Pins and removals go by the status alone, so an empty body is as good as an object and the
    // answer is null either way. An upload differs, since it has to read a path from its reply.
    for (const char* body : { "", "{}" }) {
        transport.reply(204, body);
        auto pin = call("site_people_pin", { { "skill", "tool" }, { "on", true } });
        EXPECT_TRUE(pin.ok) << body;
        EXPECT_EQ(pin.value, json(nullptr));
        transport.reply(200, body);
        auto removed = call("site_people_picture_remove", { { "kind", "cover" } });
        EXPECT_TRUE(removed.ok) << body;
        EXPECT_EQ(removed.value, json(nullptr));
    }
}

TEST_F(Profiles, unreadable_arguments_answer_the_dispatcher_text)
{
    // The text "true" is not taken for a boolean, and on has no default. Nobody is signed in here,
    // yet the answer is not the unauthenticated one, so arguments are read before the session is
    // checked.
    for (const json& args : { json { { "skill", "tool" }, { "on", "true" } }, json { { "skill", "tool" } } }) {
        auto answer = call("site_people_pin", args);
        EXPECT_FALSE(answer.ok);
        EXPECT_TRUE(answer.value.is_string()) << answer.value.dump();
    }
    // Covers text in place of an object, wrong types for a member or list entry, a null bio, and
    // the array form with six entries where an edit has five members.
    for (const json& value : { json("text"), json { { "motto", 5 } }, json { { "links", { 1 } } },
             json { { "bio", nullptr } }, json::array({ "a", nullptr, "b", json::array(), json::array(), 6 }) }) {
        auto answer = call("site_people_profile_update", edit(value));
        EXPECT_FALSE(answer.ok);
        // Has to stop the test on failure, because get<std::string> throws on a value that is not
        // a string.
        ASSERT_TRUE(answer.value.is_string()) << answer.value.dump();
        EXPECT_NE(answer.value.get<std::string>().find("edit"), std::string::npos) << answer.value.dump();
    }
    auto named = call("site_people_profile_update", edit("text")).value.get<std::string>();
    EXPECT_NE(named.find("struct ProfileEdit"), std::string::npos) << named;
    // Counts over the whole test: none of the calls above reached the transport.
    EXPECT_EQ(transport.sent(), 0u);
}

TEST_F(Profiles, profiles_are_written_with_every_member_and_their_filters)
{
    // A deliberately uneven reply: numbers as text and text as numbers, list entries with nothing
    // to show, one pick given as an array, and many members left out. Links hold four lower-case
    // https entries among six, so both the filter and the limit of three come into play.
    transport.reply(200, R"({"id":42,"connections":"12","verified":"1","me":false,
        "links":["http://a.example","https://b.example","HTTPS://c.example","https://d.example","https://e.example","https://f.example"],
        "feats":[{"key":""},{"key":"first","at":"2024-05-06T07:08:09.123Z"}],
        "picks":[{"slug":"tool","id":42},{"id":42},{"title":"none"},{"slug":""},{"slug":"../../x","title":"odd"},
                 ["sl_ug-1",null,"skill","T","D","5",null,["codex",1]]],
        "activity":{"posts":[{"id":7,"body":"hi","created_at":0}]},
        "rel":{"state":"on"},"can":[true],"unknown":{"x":[1]}})");
    auto answer = call("site_people_profile", { { "key", "someone" } });
    ASSERT_TRUE(answer.ok) << answer.value.dump();
    // Missing members are filled in, as "", [], false or null. Only b, d and e remain of the
    // links: http and upper-case HTTPS are dropped, not normalised, and f is the fourth. The feat
    // without a key goes, and 2024-05-06T07:08:09.123Z becomes 1714979289123 milliseconds. Six
    // picks become four: skill is the slug or else the id, and an entry with neither is dropped.
    // localId needs a well-formed slug, so "42" from an id and "../../x" get null. The array
    // [true] for can sets connect and leaves message false.
    EXPECT_EQ(answer.value.dump(),
        R"({"id":"42","name":"","handle":null,"since":null,"motto":"","bio":"",)"
        R"("links":["https://b.example","https://d.example","https://e.example"],"agents":[],)"
        R"("avatar":null,"cover":null,"mate":null,"chosenMate":false,"open":null,"publisher":false,)"
        R"("verified":true,"staff":false,"me":false,"feats":[{"key":"first","at":1714979289123}],"products":[],)"
        R"("repos":[],"picks":[)"
        R"({"skill":"tool","localId":"quv-live:tool","title":null,"kind":null,"description":null,"stars":null,"price":null,"agents":[]},)"
        R"({"skill":"42","localId":null,"title":null,"kind":null,"description":null,"stars":null,"price":null,"agents":[]},)"
        R"({"skill":"../../x","localId":null,"title":"odd","kind":null,"description":null,"stars":null,"price":null,"agents":[]},)"
        R"({"skill":"sl_ug-1","localId":"quv-live:sl_ug-1","title":"T","kind":"skill","description":"D","stars":5,"price":null,"agents":["codex"]}],)"
        R"("activity":{"topics":[],"comments":[],"posts":[{"id":"7","body":"hi","at":0}]},)"
        R"("communities":[],"connections":12,"rel":{"state":"on","mine":null},"can":{"connect":true,"message":false}})");

    sign_in();
    // The site says me is false, but a profile read without a key is the user's own and is written
    // as true. An empty rel state turns the whole rel into null, and a slug of 161 bytes is too
    // long to get a localId.
    transport.reply(200, R"({"rel":{"state":""},"me":false,"picks":[{"slug":")" + std::string(161, 'a') + R"("}]})");
    auto own = call("site_people_profile");
    ASSERT_TRUE(own.ok) << own.value.dump();
    EXPECT_EQ(own.value["me"], true);
    EXPECT_EQ(own.value["rel"], json(nullptr));
    EXPECT_EQ(own.value["activity"], json(nullptr));
    EXPECT_EQ(own.value["picks"][0]["localId"], json(nullptr));
    // Both changes answer with the user's own profile, so they too override the site's me.
    for (const char* command : { "site_people_handle", "site_people_profile_update" }) {
        transport.reply(200, R"({"me":false})");
        auto args = std::string(command) == "site_people_handle" ? json { { "handle", "ada" } } : edit(json::object());
        EXPECT_EQ(call(command, args).value["me"], true) << command;
    }
}

// A profile that does not say whether it is open is written so: the page
// keeps what it knew instead of showing the profile as closed.
TEST_F(Profiles, whether_a_profile_is_open_is_written_only_as_the_site_said_it)
{
    sign_in();
    // Two rows for each outcome: a missing or null member gives null, true or "1" gives true, and
    // 0 or false gives false. Other flags, such as staff, are written as false when missing, so
    // open needs its own handling.
    for (const auto& [body, open] : std::vector<std::pair<std::string, json>> { { R"({"motto":"hi"})", nullptr },
             { R"({"open":null})", nullptr }, { R"({"open":true})", true }, { R"({"open":"1"})", true },
             { R"({"open":0})", false }, { R"({"open":false})", false } }) {
        transport.reply(200, body);
        auto saved = call("site_people_profile_update", edit(json::object()));
        ASSERT_TRUE(saved.ok) << saved.value.dump();
        EXPECT_EQ(saved.value["open"], open) << body;
    }
}

TEST_F(Profiles, unreadable_profiles_are_bad_responses)
{
    // Null in place of a list, a rel that is text, a pick that is a number and a repeated key each
    // spoil the whole profile. The long array gives the 26 members by position and has a 27th
    // entry, which is refused as well.
    for (const char* body : { R"({"feats":null})", R"({"rel":"on"})", R"({"products":null})", R"({"id":"a","id":"b"})",
             R"({"activity":{"posts":null}})", R"({"picks":[5]})", R"(["a","b","h",1,"m","b",[],[],null,null,null,false,false,false,false,false,false,[],[],[],[],null,[],0,null,null,"extra"])",
             "not json", "" }) {
        transport.reply(200, body);
        EXPECT_EQ(call("site_people_profile", { { "key", "someone" } }).value, bad_response(200)) << body;
    }
    // Some odd forms are still read: activity may be null, links may be a JSON array packed in a
    // string, and repos that are not a list become an empty one.
    transport.reply(200, R"({"feats":[],"products":[],"activity":null,"links":"[\"https://a.example\"]","repos":5})");
    auto answer = call("site_people_profile", { { "key", "someone" } });
    ASSERT_TRUE(answer.ok) << answer.value.dump();
    EXPECT_EQ(answer.value["links"], json::array({ "https://a.example" }));
    EXPECT_EQ(answer.value["repos"], json::array());
}

TEST_F(Profiles, a_refused_stored_session_is_announced_before_the_answer)
{
    sign_in();
    // The stored session makes the call go out, and the 401 then ends it. The recorded sequence
    // shows the event ahead of the answer, so listeners already know of the sign-out when the
    // caller sees the error.
    transport.reply(401, R"({"error":"oturum"})");
    auto answer = call("site_people_profile");
    EXPECT_EQ(answer.value, unauthenticated());
    EXPECT_EQ(sequence(), (std::vector<std::string> { "site-session", "answer" }));
    EXPECT_EQ(last_event_payload()["signedIn"], false);
}

} // namespace
} // namespace quv::site::people
