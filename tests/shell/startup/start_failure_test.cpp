/*
 * Checks the lines printed when the application cannot start: a known Turkish message gets an
 * English line above it, and other text follows an English prefix on one line.
 */
#include "shell/startup/start_failure.h"

#include <gtest/gtest.h>

namespace quv::shell {
namespace {

struct StartFailureCase {
    std::string failure;
    std::string lines;
};

class StartFailure : public ::testing::TestWithParam<StartFailureCase> { };

TEST_P(StartFailure, PrintsEnglishWithTheBackEndsOwnTextAfterIt)
{
    // Compared whole, so a trailing newline would fail, as would repeating an unknown message on a
    // second line.
    EXPECT_EQ(start_failure_lines(GetParam().failure), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Lines, StartFailure,
    ::testing::Values(
        StartFailureCase { "QUV skills zaten çalışıyor.", "QUV skills is already running.\nQUV skills zaten çalışıyor." },
        StartFailureCase { "Kullanıcı klasörü bulunamadı.",
            "QUV skills could not start: the home folder was not found.\nKullanıcı klasörü bulunamadı." },
        StartFailureCase { "no display could be opened", "QUV skills could not start: no display could be opened" },
        StartFailureCase { "/tmp/x/app.lock: Permission denied", "QUV skills could not start: /tmp/x/app.lock: Permission denied" }));

} // namespace
} // namespace quv::shell
