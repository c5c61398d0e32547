#include <gtest/gtest.h>

#include "util/http/failure_text.h"

namespace quv::util::http {
namespace {

// The client's own text, as it names the address; none of it may reach the
// user's text, except a sink's refusal, which is the sink's sentence.
constexpr const char* raw = "error sending request for url (https://codeload.test/a/zip/0123): details";

struct FailureCase {
    const char* name;
    FailureKind kind;
    AnswerBegun begun;
    const char* text;
};

class FailureTextTest : public ::testing::TestWithParam<FailureCase> { };

TEST_P(FailureTextTest, IsAShortTextNamingThePeer)
{
    const auto& row = GetParam();
    EXPECT_EQ(failure_text(Failure { row.kind, raw }, "GitHub", row.begun), row.text);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FailureTextTest,
    ::testing::Values(FailureCase { "unreachable", FailureKind::Offline, AnswerBegun::No,
                          "GitHub could not be reached. Check your internet connection." },
        FailureCase { "cut", FailureKind::Offline, AnswerBegun::Yes,
            "The download from GitHub was cut off. Check your connection and try again." },
        FailureCase { "stalled", FailureKind::Stalled, AnswerBegun::Yes,
            "The download from GitHub stalled. Check your connection and try again." },
        FailureCase { "stalled_before_an_answer", FailureKind::Stalled, AnswerBegun::No,
            "The download from GitHub stalled. Check your connection and try again." },
        FailureCase { "no_answer_in_time", FailureKind::Timeout, AnswerBegun::No,
            "GitHub took too long to answer. Try again later." },
        FailureCase { "download_too_long", FailureKind::Timeout, AnswerBegun::Yes,
            "The download from GitHub took too long. Try again later." },
        FailureCase { "quitting", FailureKind::Cancelled, AnswerBegun::Yes,
            "The download was stopped because QUV skills is closing." }),
    [](const auto& info) { return std::string(info.param.name); });

// Named, the texts begin with what was being fetched.
class NamedFailureTextTest : public ::testing::TestWithParam<FailureCase> { };

TEST_P(NamedFailureTextTest, SaysWhatFailed)
{
    const auto& row = GetParam();
    EXPECT_EQ(
        failure_text(Failure { row.kind, raw }, "quvskills.com", row.begun, "The topic list"), row.text);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NamedFailureTextTest,
    ::testing::Values(
        FailureCase { "unreachable", FailureKind::Offline, AnswerBegun::No,
            "The topic list could not be loaded: quvskills.com could not be reached. Check your "
            "internet connection." },
        FailureCase { "cut", FailureKind::Offline, AnswerBegun::Yes,
            "The topic list from quvskills.com was cut off. Check your connection and try again." },
        FailureCase { "stalled", FailureKind::Stalled, AnswerBegun::No,
            "The topic list from quvskills.com stalled. Check your connection and try again." },
        FailureCase { "no_answer_in_time", FailureKind::Timeout, AnswerBegun::No,
            "The topic list did not arrive: quvskills.com took too long to answer. Try again later." },
        FailureCase { "download_too_long", FailureKind::Timeout, AnswerBegun::Yes,
            "The topic list from quvskills.com took too long. Try again later." },
        FailureCase { "quitting", FailureKind::Cancelled, AnswerBegun::Yes,
            "The topic list was stopped because QUV skills is closing." }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FailureText, ASinksRefusalIsItsOwnSentence)
{
    EXPECT_EQ(failure_text(Failure { FailureKind::Stopped, "Arşiv boyutu sınırı aşıldı." }, "GitHub",
                  AnswerBegun::Yes),
        "Arşiv boyutu sınırı aşıldı.");
}

TEST(FailureText, ARefusalNamesThePeerAndTheStatus)
{
    EXPECT_EQ(refusal_text("quvskills.com", 503), "quvskills.com refused the download (503).");
    EXPECT_EQ(refusal_text("quvskills.com", 404, "The benchmark"),
        "The benchmark was refused by quvskills.com (404).");
}

} // namespace
} // namespace quv::util::http
