// What the account menu, the plans and the sign-in card read: the stand-in
// account's snapshot and credits (its plan's monthly figure beside the
// plan's own), and those of an account created after it signs out, which
// hold nothing of the first.

#include "shell/host_answers/answer_file.h"
#include "shell/host_answers/stand_in_application.h"

namespace quv::testing {
namespace {

using AccountAnswers = StandInApplication;

TEST_F(AccountAnswers, TheStandInAccountAndANewOne)
{
    auto answers = answer_file("account");
    sign_in();
    answers.keep("me", value_of("site_me"));
    answers.keep("credits", value_of("site_credits"));
    value_of("site_logout");
    answers.keep("registered",
        value_of("site_register",
            { { "name", "Bo" }, { "email", "bo@example.com" }, { "password", "violet tractor mango sunrise" },
                { "locale", "en" } }));
    answers.keep("registeredCredits", value_of("site_credits"));
    EXPECT_TRUE(answers.settle());
}

} // namespace
} // namespace quv::testing
