/*
 * Checks the one-line error built from an HTTP status and an address, with the address kept whole,
 * query included.
 */
#include <gtest/gtest.h>

#include "util/http/status_error.h"

namespace quv::util::http {
namespace {

struct StatusCase {
    int status;
    const char* text;
};

class StatusErrorTest : public ::testing::TestWithParam<StatusCase> { };

TEST_P(StatusErrorTest, NamesTheStatusAndTheAddress)
{
    EXPECT_EQ(status_error(GetParam().status, "https://h.test/a?b=1"), GetParam().text);
}

// The hundreds digit picks the wording: 3xx redirection, 4xx client error, 5xx server error. 599
// has no standard reason phrase, so the number stands alone in the brackets, and 204 belongs to
// none of these groups and gets the plain form.
INSTANTIATE_TEST_SUITE_P(Statuses, StatusErrorTest,
    ::testing::Values(
        StatusCase { 404, "HTTP status client error (404 Not Found) for url (https://h.test/a?b=1)" },
        StatusCase { 429, "HTTP status client error (429 Too Many Requests) for url (https://h.test/a?b=1)" },
        StatusCase {
            503, "HTTP status server error (503 Service Unavailable) for url (https://h.test/a?b=1)" },
        StatusCase { 599, "HTTP status server error (599) for url (https://h.test/a?b=1)" },
        StatusCase { 301, "HTTP status redirection (301 Moved Permanently) for url (https://h.test/a?b=1)" },
        StatusCase { 204, "HTTP status 204 for url (https://h.test/a?b=1)" }));

} // namespace
} // namespace quv::util::http
