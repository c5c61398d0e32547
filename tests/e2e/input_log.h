#pragma once

// The window's own account of the keys and button presses it handed on
// (QUV_INPUT_LOG, test builds): for each, whether the order rule took it up
// at all, whether it was held, whether the page's view got it and whether
// the window waits for a fence behind it; each fence the window sent, each
// pause after presses, and each hello, fence, answer and dialog of the page.
// Tests read what the rule decided rather than race the machine.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quv::testing {

class InputLog {
public:
    explicit InputLog(std::filesystem::path path);

    // Points the application's environment at this log; call before it starts.
    void point_application_here() const;
    // How many lines there are so far: what a later `since` leaves out.
    std::size_t mark() const;
    std::vector<nlohmann::json> since(std::size_t mark) const;
    // The first line after `mark` that `matches`, once it is written; none
    // when it does not come within a generous while (a hung window).
    std::optional<nlohmann::json> wait_for(
        std::size_t mark, const std::function<bool(const nlohmann::json&)>& matches) const;
    // The same, answering the line's number (a mark just before it).
    std::optional<std::size_t> wait_for_line(
        std::size_t mark, const std::function<bool(const nlohmann::json&)>& matches) const;
    // The number of the first line after `mark` of the event (see `is`), once written.
    std::optional<std::size_t> wait_for_event(std::size_t mark, const std::string& event) const;
    // The lines after `mark`, as text, for failure messages.
    std::string describe(std::size_t mark) const;

    static bool is(const nlohmann::json& line, const std::string& event);
    static bool is_key(const nlohmann::json& line, const std::string& key);
    // A line of what the page told (a fence, an answer, a menu it opened),
    // after which the window waits for nothing it sent.
    static bool all_seen(const nlohmann::json& line);

private:
    std::vector<std::string> whole_lines() const;

    std::filesystem::path m_path;
};

} // namespace quv::testing
