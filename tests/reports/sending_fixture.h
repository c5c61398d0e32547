#pragma once

// A report store that sends to a loopback site: the store behind its lock,
// the sender lock, an in-memory keyring and the real transport trusting the
// fake's CA.

#include <gtest/gtest.h>

#include <optional>

#include "fakes/site/fake_site.h"
#include "fakes/site/fake_site_measurement.h"
#include "fakes/site/memory_key_store.h"
#include "reports/locked.h"
#include "reports/transport.h"
#include "reports/upload.h"
#include "support/temp_folder.h"

namespace quv::testing {

class SendingFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        site.start();
        auto made = quv::reports::Http::create(
            util::http::Endpoints { .site = site.base_url(), .ca_file = site.ca_file() });
        ASSERT_TRUE(made) << made.error();
        http.emplace(std::move(*made));
    }

    quv::reports::Reports& store() { return **reports.lock(); }
    std::filesystem::path state_file(const char* name) const
    {
        return temp.path() / "support/reports" / name;
    }
    quv::reports::Sender sender() { return quv::reports::Sender { reports, sending, *http, keys }; }

    TempFolder temp;
    fakes::FakeSite site { temp.path() };
    fakes::FakeSiteMeasurement measurement { site };
    quv::reports::ReportsLock reports { temp.path() / "home", temp.path() / "support" };
    quv::reports::SenderLock sending;
    fakes::MemoryKeyStore keys;
    std::optional<quv::reports::Http> http;
};

} // namespace quv::testing
