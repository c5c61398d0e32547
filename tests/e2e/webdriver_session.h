#pragma once

// A minimal W3C WebDriver client for WebKitWebDriver on loopback: one
// session on the quv-skills binary, scripts, navigation and screenshots.

#include <memory>
#include <optional>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace quv::testing {

class WebDriverSession {
public:
    // Starts a session that launches `binary --automation`; none when the
    // driver refuses.
    static std::unique_ptr<WebDriverSession> start(int port, const std::string& binary, std::string& error);
    ~WebDriverSession();

    nlohmann::json execute_async(const std::string& script);
    nlohmann::json execute(const std::string& script);
    std::string current_url();
    std::string screenshot_png_base64();
    // The id of the first element the CSS selector finds; empty when none.
    std::string find_element(const std::string& css);
    // Types the text into the element key by key, as a person would.
    void send_keys(const std::string& element, const std::string& text);
    // Minimises the window, and brings it back to the given size.
    void minimize_window();
    void set_window_size(int width, int height);

private:
    WebDriverSession(int port, std::string id);
    nlohmann::json post(const std::string& path, const nlohmann::json& body);
    nlohmann::json get(const std::string& path);

    httplib::Client m_client;
    std::string m_id;
};

} // namespace quv::testing
