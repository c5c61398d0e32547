/*
 * SetUp builds the client on a copy of the transport member, and the copies share their script and
 * their log, so a test can go on scripting replies and reading requests through the member. The
 * usual course is to script replies, run a command with call, then look at its answer, the
 * requests sent and the outbox. Folder, keys and state are new for each test, so no session
 * carries over.
 */
#pragma once

// The site commands bound to a dispatcher that runs them inline, over a site
// client whose transport records every request and replays scripted answers.

#include <gtest/gtest.h>

#include "fakes/site/fake_transport.h"
#include "fakes/site/memory_key_store.h"
#include "site/commands/bind.h"
#include "support/command_harness.h"
#include "support/temp_folder.h"

namespace quv::site::commands {

using json = nlohmann::ordered_json;

// Inside this namespace a plain "testing" means the project's own support code, so GoogleTest
// names need the leading colons.
class CommandsTest : public ::testing::Test, protected testing::CommandHarness {
protected:
    static constexpr std::string_view base = "https://quvskills.example";
    static constexpr const char* ada
        = R"({"user":{"id":"u1","name":"Ada","email":"ada@example.com"},"wallet":25,"credits":100})";
    static constexpr const char* nobody = "{}";

    void SetUp() override
    {
        // The commands are bound to this same state, so a test that acts on state->client changes
        // what the commands see.
        state = std::make_shared<SiteState>(SiteState { make_client(transport) });
        ASSERT_TRUE(bind_site_commands(dispatcher, state));
    }

    std::shared_ptr<client::SiteClient> make_client(fakes::FakeTransport fake)
    {
        return std::make_shared<client::SiteClient>(
            std::make_unique<fakes::FakeTransport>(std::move(fake)), base, folder.path(), keys);
    }

    // Goes straight to the client and leaves the user unknown; a test that needs the user has to
    // call me() afterwards.
    void sign_in() { state->client->store_token(token, 3600); }

    // Names of the events, in order, followed by "answer" where the answer
    // went out.
    std::vector<std::string> sequence() const
    {
        std::vector<std::string> names;
        for (const auto& entry : outbox.log())
            names.push_back(std::holds_alternative<testing::RecordedEvent>(entry)
                    ? std::get<testing::RecordedEvent>(entry).name
                    : "answer");
        return names;
    }

    json last_event_payload() const
    {
        // Each event overwrites the one before, so the last one remains. Without any event the
        // result is null.
        json payload;
        for (const auto& entry : outbox.log())
            if (const auto* event = std::get_if<testing::RecordedEvent>(&entry))
                payload = event->payload;
        return payload;
    }

    std::string cookie_header() const
    {
        for (const auto& header : transport.last().headers)
            if (header.name == "Cookie")
                return header.value;
        return {};
    }

    // Both arguments matter to the client: set_cookie("", 0) gives "quv_session=; Max-Age=0;
    // Path=/", which ends the session.
    static transport::Headers set_cookie(const std::string& value, long max_age)
    {
        return { { "set-cookie",
            "quv_session=" + value + "; Max-Age=" + std::to_string(max_age) + "; Path=/" } };
    }

    static json validation(std::string_view code, std::string_view field)
    {
        // Members are listed alphabetically, as the commands answer them. ordered_json compares in
        // sequence, so another order here would make equal errors look different.
        return json { { "code", code }, { "field", field }, { "kind", "validation" } };
    }

    static json bad_response(int status)
    {
        return json { { "code", "bad-response" }, { "kind", "server" }, { "status", status } };
    }

    // The client accepts 64 lower-case characters like these as a token; shorter or upper-case
    // ones are refused.
    const std::string token = std::string(64, 'a');
    testing::TempFolder folder;
    fakes::FakeTransport transport;
    std::shared_ptr<fakes::MemoryKeyStore> keys = std::make_shared<fakes::MemoryKeyStore>();
    std::shared_ptr<SiteState> state;
};

} // namespace quv::site::commands
