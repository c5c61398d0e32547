/*
 * Pins the sentences a user sees when a fetch fails. failure_text() chooses one by the kind of
 * failure, by whether the answer had begun and by an optional name for what was fetched, and
 * refusal_text() covers a peer that answered with an error status. The table runs each row through
 * one parameterized test, and the two plain tests below cover a sink's refusal and the refusal
 * texts.
 */
#include <optional>
#include <string_view>

#include <gtest/gtest.h>

#include "util/http/failure_text.h"

namespace quv::util::http {
namespace {

// The client's own text, as it names the address; none of it may reach the
// user's text, except a sink's refusal, which is the sink's sentence.
constexpr const char* raw = "error sending request for url (https://codeload.test/a/zip/0123): details";

// `what` names what was fetched; without it the text speaks of a download.
struct FailureCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    FailureKind kind;
    // Separates a peer that was never reached from a transfer that broke off later.
    AnswerBegun begun;
    const char* what;
    const char* text;
};

class FailureTextTest : public ::testing::TestWithParam<FailureCase> { };

TEST_P(FailureTextTest, IsAShortTextNamingThePeerAndWhatFailed)
{
    const auto& row = GetParam();
    // A string_view must not be built from a null pointer, so null turns into an empty optional
    // first.
    auto what = row.what ? std::optional<std::string_view>(row.what) : std::nullopt;
    // The comparison is exact, so any piece of the raw message that slips into the text fails the
    // row.
    EXPECT_EQ(failure_text(Failure { row.kind, raw }, "GitHub", row.begun, what), row.text);
}

// Opens the sentence in the rows that use it, hence the capital.
constexpr const char* listing = "The topic list";

// Offline and Timeout read differently by AnswerBegun: before an answer the peer "could not be
// reached" or "took too long to answer", after it the download "was cut off" or "took too long".
// Stalled gives the same sentence either way, as the two rows without a listing show.
INSTANTIATE_TEST_SUITE_P(Kinds, FailureTextTest,
    ::testing::Values(FailureCase { "unreachable", FailureKind::Offline, AnswerBegun::No, nullptr,
                          "GitHub could not be reached. Check your internet connection." },
        FailureCase { "cut", FailureKind::Offline, AnswerBegun::Yes, nullptr,
            "The download from GitHub was cut off. Check your connection and try again." },
        FailureCase { "stalled", FailureKind::Stalled, AnswerBegun::Yes, nullptr,
            "The download from GitHub stalled. Check your connection and try again." },
        FailureCase { "stalled_before_an_answer", FailureKind::Stalled, AnswerBegun::No, nullptr,
            "The download from GitHub stalled. Check your connection and try again." },
        FailureCase { "no_answer_in_time", FailureKind::Timeout, AnswerBegun::No, nullptr,
            "GitHub took too long to answer. Try again later." },
        FailureCase { "download_too_long", FailureKind::Timeout, AnswerBegun::Yes, nullptr,
            "The download from GitHub took too long. Try again later." },
        FailureCase { "quitting", FailureKind::Cancelled, AnswerBegun::Yes, nullptr,
            "The download was stopped because QUV skills is closing." },
        FailureCase { "listing_unreachable", FailureKind::Offline, AnswerBegun::No, listing,
            "The topic list could not be loaded: GitHub could not be reached. Check your internet "
            "connection." },
        FailureCase { "listing_cut", FailureKind::Offline, AnswerBegun::Yes, listing,
            "The topic list from GitHub was cut off. Check your connection and try again." },
        FailureCase { "listing_stalled", FailureKind::Stalled, AnswerBegun::No, listing,
            "The topic list from GitHub stalled. Check your connection and try again." },
        FailureCase { "listing_no_answer_in_time", FailureKind::Timeout, AnswerBegun::No, listing,
            "The topic list did not arrive: GitHub took too long to answer. Try again later." },
        FailureCase { "listing_too_long", FailureKind::Timeout, AnswerBegun::Yes, listing,
            "The topic list from GitHub took too long. Try again later." },
        FailureCase { "listing_quitting", FailureKind::Cancelled, AnswerBegun::Yes, listing,
            "The topic list was stopped because QUV skills is closing." }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FailureText, ASinksRefusalIsItsOwnSentence)
{
    // For Stopped the message goes through unchanged, in whatever language it is, and the peer is
    // not mentioned.
    EXPECT_EQ(failure_text(Failure { FailureKind::Stopped, "Arşiv boyutu sınırı aşıldı." }, "GitHub",
                  AnswerBegun::Yes),
        "Arşiv boyutu sınırı aşıldı.");
}

TEST(FailureText, ARefusalNamesThePeerAndTheStatus)
{
    // Without a name the peer is the subject of the sentence. With one, the name comes first and
    // the peer moves behind "by".
    EXPECT_EQ(refusal_text("quvskills.com", 503), "quvskills.com refused the download (503).");
    EXPECT_EQ(refusal_text("quvskills.com", 404, "The benchmark"),
        "The benchmark was refused by quvskills.com (404).");
}

} // namespace
} // namespace quv::util::http
