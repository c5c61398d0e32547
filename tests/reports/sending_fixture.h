#pragma once

// A report store that sends to a loopback site: the store behind its lock,
// the sender lock, an in-memory keyring and the real transport trusting the
// fake's CA.

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include "fakes/site/fake_site.h"
#include "fakes/site/fake_site_measurement.h"
#include "fakes/site/memory_key_store.h"
#include "reports/locked.h"
#include "reports/transport.h"
#include "reports/upload.h"
#include "support/temp_folder.h"

namespace quv::testing {

// The real transport, stopped as the process's quit stops it: the send to
// `cut_path` numbered `cut_at` (from 1) fails as a cut transfer does, and
// from then on the transport says it was stopped and every send fails.
class QuittingTransport final : public quv::reports::Transport {
public:
    QuittingTransport(const quv::reports::Transport& real, std::string cut_path, int cut_at)
        : m_real(real)
        , m_cut_url(real.site().url(cut_path))
        , m_cut_at(cut_at)
    {
    }

    const quv::reports::SiteAddress& site() const override { return m_real.site(); }
    Result<quv::reports::PostAnswer> post_with_retry(
        const std::string& url, std::string body, util::http::Headers extra) const override
    {
        if (!m_stopped && url == m_cut_url && ++m_sends == m_cut_at)
            m_stopped = true;
        if (m_stopped)
            return fail(site().host + " could not be reached.");
        return m_real.post_with_retry(url, std::move(body), std::move(extra));
    }
    bool stopped() const override { return m_stopped; }

private:
    const quv::reports::Transport& m_real;
    std::string m_cut_url;
    int m_cut_at;
    mutable int m_sends { 0 };
    mutable std::atomic<bool> m_stopped { false };
};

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
