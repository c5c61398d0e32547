#pragma once

// A minimal W3C WebDriver client for WebKitWebDriver on loopback: one
// session on the quv-skills binary, scripts, navigation and screenshots.
//
// Every call has a time limit. A call the driver does not answer within it
// leaves the session stuck (the driver answers one call at a time, so the
// next would only wait behind it): every later call then fails at once with
// the same error, and `stuck()` names the call that hung, so a test fails
// with that reason instead of hanging until CTest ends it. A session the
// driver did not start is stuck from the outset, with the driver's answer:
// a test that goes on after its start failed meets that answer, not a
// session that is not there.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace quv::testing {

class WebDriverSession {
public:
    // Longer than the driver's own limits on scripts and page loads, so that
    // a slow script ends with the driver's error rather than this one.
    static constexpr std::chrono::seconds default_call_limit { 45 };

    // Starts a session that launches `binary --automation`; stuck with the
    // driver's answer when the driver started none. A call not answered
    // within `call_limit` (the start's own included) leaves the session stuck.
    static std::unique_ptr<WebDriverSession> start(
        int port, const std::string& binary, std::chrono::seconds call_limit = default_call_limit);
    // Starts a session on the application already running with its
    // automation served at `target` ("host:port", the WEBKIT_INSPECTOR_SERVER
    // it was started with): the driver ends a session whose page's process
    // ends, and the application goes on.
    static std::unique_ptr<WebDriverSession> attach(
        int port, const std::string& target, std::chrono::seconds call_limit = default_call_limit);
    ~WebDriverSession();

    nlohmann::json execute_async(const std::string& script);
    nlohmann::json execute(const std::string& script);
    std::string current_url();
    // Loads the address in the window; the driver's error when it refused.
    nlohmann::json navigate(const std::string& url);
    std::string screenshot_png_base64();
    // The id of the first element the CSS selector finds; empty when none.
    std::string find_element(const std::string& css);
    // Types the text into the element key by key, as a person would; null,
    // or the driver's error when it refused.
    nlohmann::json send_keys(const std::string& element, const std::string& text);
    // Minimises the window, and brings it back to the given size.
    void minimize_window();
    void set_window_size(int width, int height);

    // The call that got no answer in time, as "<method> <command> …", or
    // why the driver started no session; empty while the driver answers.
    const std::string& stuck() const { return m_stuck; }

private:
    WebDriverSession(int port, std::string id, std::chrono::seconds call_limit, std::string stuck = {});
    static std::unique_ptr<WebDriverSession> create(
        int port, const nlohmann::json& browser, std::chrono::seconds call_limit);
    nlohmann::json post(const std::string& path, const nlohmann::json& body);
    nlohmann::json get(const std::string& path);
    nlohmann::json answer_of(const char* method, const std::string& path, const httplib::Result& result);

    httplib::Client m_client;
    std::string m_id;
    std::chrono::seconds m_call_limit;
    std::string m_stuck;
};

} // namespace quv::testing
