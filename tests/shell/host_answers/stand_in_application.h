#pragma once

// The application as the window sets it up (every command bound, the real
// runtime, a temporary home), against the stand-in site and its peers in
// this process, with the site's clock held still so that what the site
// stamps is the same in every run. A test calls commands as the page does
// and keeps their answers in an `AnswerFile`.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "dispatch/dispatcher.h"
#include "shell/app/setup.h"
#include "shell/host_answers/answer_file.h"
#include "shell/runtime/runtime.h"
#include "stand_in.h"
#include "support/temp_folder.h"
#include "support/waiting_outbox.h"

namespace quv::testing {

class StandInApplication : public ::testing::Test {
protected:
    // 13 December 2026, 12:00 UTC: the day the stand-in's seeded content
    // was written.
    static constexpr std::int64_t site_now = 1'797'163'200'000;

    void SetUp() override;
    void TearDown() override;

    // Calls a command with its arguments as the page sends them and waits
    // for its answer.
    dispatch::Answer call(std::string_view name, nlohmann::json arguments = nlohmann::json::object());
    // The value of a command expected to succeed; a failure fails the test.
    dispatch::AnswerValue value_of(
        std::string_view name, nlohmann::json arguments = nlohmann::json::object());
    // Signs in to the stand-in's account as the sign-in card does.
    void sign_in();
    // The answers of `area`, written with the addresses the application is
    // built with in place of the stand-in's.
    AnswerFile answer_file(std::string area);

    // Moves the site's held clock on, so that what it stamps next is later.
    void let_site_time_pass(std::chrono::minutes minutes);

    fake_site::StandIn& stand_in() { return *m_stand_in; }

private:
    TempFolder m_folder;
    std::unique_ptr<fake_site::StandIn> m_stand_in;
    std::optional<shell::Application> m_application;
    std::unique_ptr<shell::Runtime> m_runtime;
    WaitingOutbox m_outbox;
    std::unique_ptr<dispatch::Dispatcher> m_dispatcher;
    dispatch::CallId m_next { 0 };
    std::int64_t m_site_now { site_now };
};

} // namespace quv::testing
