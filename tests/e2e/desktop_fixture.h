#pragma once

// What every end-to-end test of the real binary needs: a temporary home with
// its own XDG folders, WebKitWebDriver on a free loopback port, a session
// that starts `quv-skills --automation`, and the page's bridge.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "e2e/child_process.h"
#include "e2e/webdriver_session.h"

namespace quv::testing {

class DesktopFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs after the home exists and before the driver starts, so that the
    // variables it sets reach the application.
    virtual void before_driver_starts() { }

    // Starts the application and waits until its page has loaded.
    void start_session();
    // Calls a command through the page's bridge; the reply envelope.
    nlohmann::json reply_of(const std::string& name, const std::string& args_json);
    // Keeps a screenshot of the window among the test artifacts.
    void save_screenshot(const std::string& name);

    std::filesystem::path home;
    std::unique_ptr<ChildProcess> driver;
    std::unique_ptr<WebDriverSession> session;

private:
    int m_port { 0 };
};

int free_loopback_port();

} // namespace quv::testing
