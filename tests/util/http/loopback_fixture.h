#pragma once

// A loopback HTTPS server and clients that trust it.

#include <gtest/gtest.h>

#include "fakes/http/https_server.h"
#include "support/temp_folder.h"
#include "util/http/client.h"

namespace quv::util::http {

class LoopbackTest : public ::testing::Test {
protected:
    LoopbackTest()
        : m_server(m_folder.path())
    {
    }

    // A client with the given limits, the test's user agent and the fake's CA.
    Client client(ClientSettings settings)
    {
        settings.user_agent = "quv-test/1.0";
        settings.ca_file = m_server.ca_file();
        auto made = Client::create(std::move(settings));
        EXPECT_TRUE(made.has_value()) << made.error();
        return std::move(made).value();
    }

    std::string url(const std::string& path) const { return m_server.base_url() + path; }

    testing::TempFolder m_folder;
    fakes::HttpsServer m_server;
};

} // namespace quv::util::http
