/*
 * Runs the real HTTPS transport against a loopback server whose CA file the client is given.
 * Routes are set before the server starts, and the client is made afterwards from the server's
 * address. The tests pin down what a caller gets back: the status, a body cut to a limit, the
 * parsed Retry-After, or an error text when no usable answer came.
 */
#include "reports/transport.h"

#include <gtest/gtest.h>

#include "fakes/http/https_server.h"
#include "support/result_assertions.h"
#include "support/temp_folder.h"

namespace quv::reports {
namespace {

class TransportTest : public ::testing::Test {
protected:
    Http transport()
    {
        auto made
            = Http::create(util::http::Endpoints { .site = server.base_url(), .ca_file = server.ca_file() });
        EXPECT_TRUE(made) << made.error();
        return std::move(*made);
    }

    // Announces `announced` bytes, sends `sent` of them and hangs up.
    void break_off(const std::string& path, int status, std::size_t announced, std::string sent)
    {
        // Captures by copy, because the handler runs after this function has returned.
        server.routes().Post(path, [=](const httplib::Request&, httplib::Response& response) {
            response.status = status;
            response.set_content_provider(announced, "application/json",
                [sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    // Returning false ends the transfer, so the client gets fewer bytes than the
                    // announced length.
                    if (offset == 0)
                        sink.write(sent.data(), sent.size());
                    return false;
                });
        });
    }

    quv::testing::TempFolder temp;
    // Works inside `temp`, so it has to be declared after it.
    fakes::HttpsServer server { temp.path() };
};

TEST_F(TransportTest, PostsJsonWithTheExtraHeadersAndCutsLongAnswers)
{
    std::string received;
    server.routes().Post("/long", [&received](const httplib::Request& request, httplib::Response& response) {
        received = request.body;
        response.status = 503;
        // A leading plus sign is accepted and read as 7.
        response.set_header("Retry-After", "+7");
        // The transport keeps 65,536 bytes (64 KiB) of these 70,000 and drops the rest without an
        // error.
        response.set_content(std::string(70'000, 'z'), "application/json");
    });
    server.start();
    QUV_ASSERT_OK_AND_ASSIGN(auto answer,
        transport().post_with_retry(
            server.base_url() + "/long", "{\"a\":1}", { { "x-one", "1" }, { "x-two", "2" } }));
    EXPECT_EQ(answer.status, 503);
    EXPECT_EQ(answer.body, std::string(65'536, 'z'));
    EXPECT_EQ(answer.retry_after, 7u);

    auto request = server.requests().back();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(received, "{\"a\":1}");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("x-one"), "1");
    EXPECT_EQ(request.header("x-two"), "2");
}

TEST_F(TransportTest, ASuccessWhoseBodyBreaksOffIsAFailureExceptForEvents)
{
    // All three announce 100 bytes and break off after a few. The 200 on the batch path needs its
    // body whole, an events answer keeps the part that came, and for the 500 the status is enough.
    break_off("/benchmarkresults", 200, 100, R"({"accepted")");
    break_off("/api/olcum", 200, 100, R"({"ok")");
    break_off("/refused", 500, 100, R"({"err)");
    server.start();
    auto http = transport();

    auto batch = http.post_with_retry(server.base_url() + "/benchmarkresults", "{}", {});
    ASSERT_FALSE(batch);
    EXPECT_NE(batch.error().find("benchmarkresults"), std::string::npos) << batch.error();

    QUV_ASSERT_OK_AND_ASSIGN(auto events, http.post_with_retry(server.base_url() + "/api/olcum", "{}", {}));
    EXPECT_EQ(events.status, 200);
    EXPECT_EQ(events.body, R"({"ok")");

    QUV_ASSERT_OK_AND_ASSIGN(auto refused, http.post_with_retry(server.base_url() + "/refused", "{}", {}));
    EXPECT_EQ(refused.status, 500);
}

TEST_F(TransportTest, NoAnswerNamesTheSiteWhateverTheUrl)
{
    server.start();
    auto http = transport();
    EXPECT_EQ(http.site().host, "127.0.0.1");
    // The URL says localhost, yet the error names the host the transport was made for.
    QUV_ASSERT_ERROR(
        http.post_with_retry("https://localhost:1/api/olcum", "{}", {}), "127.0.0.1 could not be reached.");
}

} // namespace
} // namespace quv::reports
