#pragma once

// Site commands over the real transport against the loopback fake site. A
// test adds the fake endpoints it needs as members (they take `site`), then
// calls `connect` with the binding under test; `connect` starts the site and
// builds the one client, signed in with `token` when asked.

#include <gtest/gtest.h>

#include "fakes/site/fake_site.h"
#include "fakes/site/memory_key_store.h"
#include "site/commands/site_state.h"
#include "site/transport/http/http.h"
#include "support/command_harness.h"
#include "support/temp_folder.h"

#include <memory>
#include <string>

namespace quv::testing {

class SiteOverHttps : public ::testing::Test, protected CommandHarness {
protected:
    enum class SignedIn { no, yes };

    template<typename Bind> void connect(Bind bind, SignedIn signed_in)
    {
        if (signed_in == SignedIn::yes)
            site.add_session(token, { { "id", "u1" }, { "name", "Ada" }, { "email", "ada@example.com" } });
        site.start();
        auto http = site::transport::Http::create(site.ca_file());
        ASSERT_TRUE(http) << http.error();
        auto client = std::make_shared<site::client::SiteClient>(
            std::make_unique<site::transport::Http>(std::move(*http)), site.base_url(), folder.path(), keys);
        if (signed_in == SignedIn::yes)
            client->store_token(token, 3600);
        state = std::make_shared<site::commands::SiteState>(site::commands::SiteState { client });
        ASSERT_TRUE(bind(dispatcher, state));
    }

    const std::string token = std::string(64, 'b');
    TempFolder folder;
    fakes::FakeSite site { folder.path() };
    std::shared_ptr<fakes::MemoryKeyStore> keys = std::make_shared<fakes::MemoryKeyStore>();
    std::shared_ptr<site::commands::SiteState> state;
};

} // namespace quv::testing
