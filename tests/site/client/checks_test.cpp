/*
 * Checks the rules applied to what a user types before it goes into a request to the site: text,
 * addresses, identifiers, passwords, mail tokens, repositories, pictures and query strings. Most
 * checks return a cleaned value or an error with a code and a field. `outcome` turns either into
 * one string, so that a table row can pair an input with its expected result.
 */
#include "site/client/checks.h"
#include "site/client/query.h"

#include <gtest/gtest.h>

namespace quv::site::client {
namespace {

// "ok:<value>" or "<code>/<field>", so that one table row states either.
template<typename T> std::string outcome(const Result<T, SiteError>& result)
{
    // A missing code or field becomes empty text, so an error without both reads as "/".
    if (!result)
        return result.error().code.value_or("") + "/" + result.error().field.value_or("");
    // A check such as `new_password` has no value, and `*result` could not be joined to a string
    // for it; the branch not chosen is not compiled.
    if constexpr (std::is_void_v<T>)
        return "ok";
    else
        return "ok:" + *result;
}

// Shared by the tables whose check takes a single text.
struct Case {
    std::string input;
    std::string expected;
};

// googletest finds this by the row's type and uses it to name the row in a failure.
void PrintTo(const Case& row, std::ostream* out)
{
    *out << '"' << row.input << '"';
}

class TextCheck : public ::testing::TestWithParam<Case> { };
TEST_P(TextCheck, trims_and_counts_utf16_units)
{
    EXPECT_EQ(outcome(text(GetParam().input, 3, 10, "text")), GetParam().expected);
}
// Trimming comes before counting: "  ab  " leaves 2 units, below 3. Blank input is `required`, not
// `too-short`. The no-break and ideographic spaces are trimmed too. Each emoji takes two units, so
// five make exactly 10 and one more letter makes 11.
INSTANTIATE_TEST_SUITE_P(Values, TextCheck,
    ::testing::Values(Case { "  ab  ", "too-short/text" }, Case { "   ", "required/text" },
        Case { "", "required/text" }, Case { " abc ", "ok:abc" }, Case { "\u00a0abc\u3000", "ok:abc" },
        Case { "abcdefghijk", "too-long/text" },
        Case { "\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600",
            "ok:\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600" },
        Case { "\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600a", "too-long/text" }));

TEST(TextCheck, limits_are_in_utf16_units_not_bytes)
{
    // 300 emoji are 600 units but 1,200 bytes; one more makes 602 units.
    std::string astral;
    for (int i = 0; i < 300; ++i)
        astral += "\U0001F600";
    EXPECT_TRUE(text(astral, 3, 600, "text").has_value());
    EXPECT_EQ(outcome(text(astral + "\U0001F600", 3, 600, "text")), "too-long/text");
    std::string accented;
    for (int i = 0; i < 600; ++i)
        accented += "\u00e9";
    EXPECT_TRUE(text(accented, 3, 600, "text").has_value());
    // With a minimum of 0 an empty text is a valid value, not `required`.
    EXPECT_EQ(outcome(text("", 0, 280, "bio")), "ok:");
}

class EmailCheck : public ::testing::TestWithParam<Case> { };
TEST_P(EmailCheck, lower_cases_and_checks_the_shape)
{
    EXPECT_EQ(outcome(email(GetParam().input)), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Values, EmailCheck,
    ::testing::Values(Case { "  Ada@Example.COM ", "ok:ada@example.com" }, Case { "", "required/email" },
        Case { "   ", "required/email" }, Case { "@example.com", "email/email" },
        Case { "a@b@example.com", "email/email" }, Case { "ada@.example.com", "email/email" },
        Case { "ada@example.", "email/email" }, Case { "ada@example", "email/email" },
        Case { "a da@example.com", "email/email" }, Case { "ada@example.com.", "ok:ada@example.com." },
        Case { "\u00c7ELIK@example.com", "ok:\u00e7elik@example.com" },
        Case { "a@" + std::string(249, 'b') + ".com", "email/email" },
        Case { "a@" + std::string(248, 'b') + ".com", "ok:a@" + std::string(248, 'b') + ".com" }));

class PathIdCheck : public ::testing::TestWithParam<Case> { };
TEST_P(PathIdCheck, keeps_identifier_bytes)
{
    EXPECT_EQ(outcome(path_id(GetParam().input, "id")), GetParam().expected);
}
// Trimmed, then up to 120 letters, digits, hyphens or underscores. An empty id gets the same code
// as a malformed one, not `required`.
INSTANTIATE_TEST_SUITE_P(Values, PathIdCheck,
    ::testing::Values(Case { " Ab-9_z ", "ok:Ab-9_z" }, Case { "a.b", "gecersiz/id" },
        Case { "", "gecersiz/id" }, Case { "a/b", "gecersiz/id" },
        Case { std::string(121, 'a'), "gecersiz/id" },
        Case { std::string(120, 'a'), "ok:" + std::string(120, 'a') }));

class UserIdCheck : public ::testing::TestWithParam<Case> { };
TEST_P(UserIdCheck, keeps_six_to_sixty_four_identifier_bytes_and_their_case)
{
    EXPECT_EQ(outcome(user_id(GetParam().input)), GetParam().expected);
}
// Five characters are too few and 65 too many. The case is kept, unlike in an email address.
INSTANTIATE_TEST_SUITE_P(Values, UserIdCheck,
    ::testing::Values(Case { "abc12", "gecersiz/user" }, Case { " AbC-12_x\t", "ok:AbC-12_x" },
        Case { "\u00a0abcdef\u3000", "ok:abcdef" }, Case { "abc.def", "gecersiz/user" },
        Case { "abc def", "gecersiz/user" }, Case { "", "gecersiz/user" },
        Case { std::string(64, 'a'), "ok:" + std::string(64, 'a') },
        Case { std::string(65, 'a'), "gecersiz/user" }));

// `std::string(n, c)` repeats a single byte, which is not enough for the letters and emoji of
// several bytes used below.
std::string repeated(std::string_view piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// `std::nullopt` stands for a note that was not given, which differs from an empty one on input.
struct NoteCase {
    std::string reason;
    std::optional<std::string> note;
    std::string expected;
};

// Only the start of a note is printed, since some rows hold 500 characters or more.
void PrintTo(const NoteCase& row, std::ostream* out)
{
    *out << '"' << row.reason << "\" " << (row.note ? "\"" + row.note->substr(0, 20) + "\"" : "none");
}

class ReasonNoteCheck : public ::testing::TestWithParam<NoteCase> { };
TEST_P(ReasonNoteCheck, takes_one_of_five_reasons_and_a_trimmed_note)
{
    EXPECT_EQ(outcome(reason_note(GetParam().reason, GetParam().note)), GetParam().expected);
}
// The reason must match exactly, with no trimming or change of case. A note that is absent, empty
// or blank comes out as empty text. Its limit is 500 UTF-16 units after trimming: 500 letters and
// two spaces pass, 250 emoji make 500, and 251 make 502.
INSTANTIATE_TEST_SUITE_P(Values, ReasonNoteCheck,
    ::testing::Values(NoteCase { "spam", std::nullopt, "ok:" }, NoteCase { "taciz", "   ", "ok:" },
        NoteCase { "diger", " why \n", "ok:why" }, NoteCase { "kimlik", "", "ok:" },
        NoteCase { "uygunsuz", std::nullopt, "ok:" }, NoteCase { "Spam", std::nullopt, "gecersiz/reason" },
        NoteCase { " spam", std::nullopt, "gecersiz/reason" }, NoteCase { "", "x", "gecersiz/reason" },
        // The reason is checked before the note.
        NoteCase { "other", repeated("a", 501), "gecersiz/reason" },
        NoteCase { "spam", repeated("\u00e7", 500), "ok:" + repeated("\u00e7", 500) },
        NoteCase { "spam", repeated("\u00e7", 501), "too-long/note" },
        NoteCase { "spam", repeated("a", 500) + "  ", "ok:" + repeated("a", 500) },
        NoteCase { "spam", repeated("\U0001F600", 250), "ok:" + repeated("\U0001F600", 250) },
        NoteCase { "spam", repeated("\U0001F600", 251), "too-long/note" }));

TEST(NewPassword, rules)
{
    constexpr std::string_view mail = "ada.lovelace@example.com";
    // 14 characters are too few; the next line adds the fifteenth.
    EXPECT_EQ(outcome(new_password("abcdefghijklmn", mail, "password")), "zayif-sifre/password");
    EXPECT_EQ(outcome(new_password("abcdefghijklmno", mail, "password")), "ok");
    EXPECT_EQ(outcome(new_password(std::string(201, 'a') + "b", mail, "next")), "too-long/next");
    // Matching the whole address is refused whatever the case.
    EXPECT_EQ(outcome(new_password("ADA.LOVELACE@example.com", mail, "password")), "zayif-sifre/password");
    EXPECT_EQ(outcome(new_password("Ada.Lovelace", "ada.lovelace", "password")), "zayif-sifre/password");
    // These 15 characters are long enough, so the refusal comes from being equal to the part
    // before the @. Merely containing that part is accepted, as the next check shows.
    EXPECT_EQ(outcome(new_password("ada.lovelace.x1", "ada.lovelace.x1@example.com", "password")),
        "zayif-sifre/password");
    EXPECT_EQ(outcome(new_password("my-ada.lovelace-pass", mail, "password")), "ok");
    // Long enough, but a single repeated character. The check after it passes with just two
    // different ones.
    EXPECT_EQ(outcome(new_password(std::string(15, 'x'), mail, "password")), "zayif-sifre/password");
    EXPECT_EQ(outcome(new_password(
                  "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9a",
                  mail, "password")),
        "ok");
    EXPECT_EQ(outcome(new_password("", mail, "password")), "zayif-sifre/password");
    // Spaces are accepted, and an empty address does not get in the way of the comparison with it.
    EXPECT_EQ(outcome(new_password(" password-with-space ", "", "next")), "ok");
}

TEST(MailToken, takes_the_token_from_a_link_or_alone)
{
    std::string upper(64, 'A');
    std::string lower(64, 'a');
    // The second argument names the query parameter to read. The value ends at the `&` and is
    // lower-cased.
    EXPECT_EQ(outcome(mail_token("https://site.example/reset.html?reset=" + upper + "&x=1", "reset")),
        "ok:" + lower);
    EXPECT_EQ(outcome(mail_token("  " + lower + "  ", "verify")), "ok:" + lower);
    EXPECT_EQ(outcome(mail_token(std::string(63, 'a'), "verify")), "baglanti-gecersiz/token");
    EXPECT_EQ(outcome(mail_token(std::string(65, 'a'), "verify")), "baglanti-gecersiz/token");
    // When the parameter is repeated, the last one counts.
    EXPECT_EQ(
        outcome(mail_token("?reset=" + std::string(64, 'b') + "&reset=" + lower, "reset")), "ok:" + lower);
    // A link that carries only another parameter holds no token for this purpose.
    EXPECT_EQ(outcome(mail_token("?verify=zz", "reset")), "baglanti-gecersiz/token");
}

class GithubRepoCheck : public ::testing::TestWithParam<Case> { };
TEST_P(GithubRepoCheck, reads_owner_and_name)
{
    EXPECT_EQ(outcome(github_repo(GetParam().input)), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Values, GithubRepoCheck,
    ::testing::Values(Case { "https://github.com/Ada/My.Repo.git/", "ok:ada/my.repo" },
        Case { " ada/repo ", "ok:ada/repo" }, Case { "ada/repo/extra", "gecersiz/repo" },
        Case { "adarepo", "gecersiz/repo" }, Case { "/repo", "gecersiz/repo" },
        Case { std::string(40, 'a') + "/repo", "gecersiz/repo" },
        Case { std::string(39, 'a') + "/repo", "ok:" + std::string(39, 'a') + "/repo" },
        Case { "Https://github.com/ada/repo", "gecersiz/repo" }, Case { "ada/", "gecersiz/repo" },
        Case { "ada/" + std::string(101, 'r'), "gecersiz/repo" }));

TEST(PictureType, recognises_leading_bytes)
{
    using namespace std::string_literals;
    // The four bytes after RIFF hold a size and may have any value; WEBP must follow them, which
    // is why WEBX below is refused.
    EXPECT_EQ(picture_type("RIFF\x01\x02\x03\x04WEBPVP8 "s), "image/webp");
    EXPECT_EQ(picture_type("\xFF\xD8\xFF\xE0"s), "image/jpeg");
    EXPECT_EQ(picture_type("\x89PNG\r\n\x1A\n...."s), "image/png");
    // Two bytes of a JPEG's start are not enough to recognise it.
    EXPECT_EQ(picture_type("\xFF\xD8"s), std::nullopt);
    EXPECT_EQ(picture_type("RIFF\x01\x02\x03\x04WEBX"s), std::nullopt);
    EXPECT_EQ(picture_type("GIF89a"s), std::nullopt);
}

TEST(Query, encodes_values_and_drops_empty_ones)
{
    // With no value left there is no question mark either.
    EXPECT_EQ(query({ { "a", "" }, { "b", "" } }), "");
    EXPECT_EQ(query({}), "");
    // A space becomes `%20`, not a plus sign.
    EXPECT_EQ(query({ { "q", "a b&c" }, { "page", "2" } }), "?q=a%20b%26c&page=2");
    EXPECT_EQ(query({ { "q", "" }, { "s", "\u00e9~._-" } }), "?s=%C3%A9~._-");
    // Keys are written as they are, so a caller must pass names that need no encoding.
    EXPECT_EQ(query({ { "k y", "v" } }), "?k y=v");
    EXPECT_EQ(query_pairs({ { "a", "1" }, { "b", "" } }), (std::vector<std::string> { "a=1" }));
}

} // namespace
} // namespace quv::site::client
