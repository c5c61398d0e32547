#pragma once

// A site client over a recording transport, an in-memory key store and a
// temporary support folder, with a clock the test moves by hand.

#include "fakes/site/fake_transport.h"
#include "fakes/site/memory_key_store.h"
#include "site/client/site_client.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace quv::site::client {

class ClientTest : public ::testing::Test {
protected:
    static constexpr std::string_view base = "https://quvskills.example";

    std::unique_ptr<SiteClient> make_client()
    {
        return std::make_unique<SiteClient>(std::make_unique<fakes::FakeTransport>(m_transport), base,
            m_folder.path(), m_keys, [this] { return m_now; });
    }

    SiteClient& client()
    {
        if (!m_client)
            m_client = make_client();
        return *m_client;
    }

    std::int64_t now_ms() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(m_now.time_since_epoch()).count();
    }

    const std::string m_token = std::string(64, 'a');
    const std::string m_other = std::string(64, 'b');
    testing::TempFolder m_folder;
    fakes::FakeTransport m_transport;
    std::shared_ptr<fakes::MemoryKeyStore> m_keys = std::make_shared<fakes::MemoryKeyStore>();
    std::chrono::system_clock::time_point m_now { std::chrono::milliseconds(1'800'000'000'000) };
    std::unique_ptr<SiteClient> m_client;
};

} // namespace quv::site::client
