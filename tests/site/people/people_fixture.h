#pragma once

// The people and messages commands over the recording transport, with a
// table runner: each case names a command and its arguments, and either the
// one request it must send (method, path, body) or the error it must answer
// without sending anything.

#include "site/commands/commands_fixture.h"
#include "site/people/bind.h"

#include <optional>
#include <string>

namespace quv::site::people {

using json = nlohmann::ordered_json;
using transport::Method;

inline json bad_response(int status)
{
    return json { { "code", "bad-response" }, { "kind", "server" }, { "status", status } };
}

inline json unauthenticated()
{
    return json { { "kind", "unauthenticated" } };
}

inline json not_found(std::string_view code)
{
    return json { { "code", code }, { "kind", "notFound" } };
}

struct Sent {
    Method method;
    // Below the site's base URL, query included.
    std::string path;
    std::optional<std::string> body = std::nullopt;
};

struct RequestCase {
    std::string label;
    std::string command;
    json args;
    // The request it sends, or else the error it answers with nothing sent.
    std::optional<Sent> sent;
    json error = nullptr;
};

class PeopleTest : public commands::CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        ASSERT_TRUE(bind_people_commands(dispatcher, state));
    }

    // Runs the cases; a case that sends is answered with `reply`.
    void expect_requests(const std::vector<RequestCase>& cases, std::string_view reply)
    {
        for (const auto& row : cases) {
            SCOPED_TRACE(row.label);
            auto before = transport.sent();
            if (row.sent)
                transport.reply(200, std::string(reply));
            auto answer = call(row.command, row.args);
            if (!row.sent) {
                EXPECT_FALSE(answer.ok);
                EXPECT_EQ(answer.value, row.error);
                EXPECT_EQ(transport.sent(), before);
                continue;
            }
            EXPECT_TRUE(answer.ok) << answer.value.dump();
            ASSERT_EQ(transport.sent(), before + 1);
            auto request = transport.last();
            EXPECT_EQ(request.method, row.sent->method);
            EXPECT_EQ(request.url, std::string(base) + "/" + row.sent->path);
            EXPECT_EQ(request.body, row.sent->body);
        }
    }
};

} // namespace quv::site::people
