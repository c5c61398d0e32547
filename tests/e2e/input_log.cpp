#include "e2e/input_log.h"

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "support/poll.h"

namespace quv::testing {

InputLog::InputLog(std::filesystem::path path)
    : m_path(std::move(path))
{
}

void InputLog::point_application_here() const
{
    setenv("QUV_INPUT_LOG", m_path.c_str(), 1);
}

std::vector<nlohmann::json> InputLog::since(std::size_t mark) const
{
    std::vector<nlohmann::json> lines;
    std::ifstream file(m_path);
    std::string text;
    for (std::size_t index = 0; std::getline(file, text); ++index)
        if (index >= mark && !text.empty())
            lines.push_back(nlohmann::json::parse(text, nullptr, false));
    return lines;
}

std::size_t InputLog::mark() const
{
    std::ifstream file(m_path);
    std::string text;
    std::size_t count = 0;
    while (std::getline(file, text))
        ++count;
    return count;
}

std::optional<nlohmann::json> InputLog::wait_for(
    std::size_t mark, const std::function<bool(const nlohmann::json&)>& matches) const
{
    std::optional<nlohmann::json> found;
    poll_until(
        [&] {
            for (const auto& line : since(mark))
                if (matches(line)) {
                    found = line;
                    return true;
                }
            return false;
        },
        std::chrono::seconds(60), std::chrono::milliseconds(20));
    return found;
}

std::string InputLog::describe(std::size_t mark) const
{
    std::string text = "the window's input log:";
    for (const auto& line : since(mark))
        text += "\n  " + line.dump();
    return text;
}

bool InputLog::is(const nlohmann::json& line, const std::string& event)
{
    return line.value("event", "") == event;
}

bool InputLog::is_key(const nlohmann::json& line, const std::string& key)
{
    return is(line, "key-press") && line.value("key", "") == key;
}

bool InputLog::all_seen(const nlohmann::json& line)
{
    return is(line, "page-answer") && line.value("unseen_keys", -1) == 0
        && line.value("unseen_pointer", -1) == 0;
}

} // namespace quv::testing
