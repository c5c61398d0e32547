/*
 * Reads a log with one JSON object per line, which the window writes, and lets a test wait for
 * entries in it. A test takes a mark before it acts and passes it to the waits, so older lines are
 * ignored. Only the path is kept: each read opens the file again and goes through it from the
 * start.
 */
#include "e2e/input_log.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "support/poll.h"

namespace quv::testing {

InputLog::InputLog(std::filesystem::path path)
    : m_path(std::move(path))
{
}

void InputLog::point_application_here() const
{
    // A process gets its environment when it starts, so this must run before the application is
    // launched. The 1 replaces a value already set.
    setenv("QUV_INPUT_LOG", m_path.c_str(), 1);
}

// The lines written whole so far: a line the window is still writing (no
// newline yet) is left for a later read, so marks and indexes stay stable.
std::vector<std::string> InputLog::whole_lines() const
{
    std::ifstream file(m_path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    // "a\nb\nc" yields a and b; c waits for its newline.
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

std::vector<nlohmann::json> InputLog::since(std::size_t mark) const
{
    std::vector<nlohmann::json> lines;
    auto whole = whole_lines();
    // A line that is not JSON stays in as a discarded value, which keeps positions in step with
    // the file. A mark past the end gives an empty list.
    for (std::size_t index = mark; index < whole.size(); ++index)
        lines.push_back(nlohmann::json::parse(whole[index], nullptr, false));
    return lines;
}

std::size_t InputLog::mark() const
{
    return whole_lines().size();
}

std::optional<std::size_t> InputLog::wait_for_line(
    std::size_t mark, const std::function<bool(const nlohmann::json&)>& matches) const
{
    std::optional<std::size_t> found;
    poll_until(
        [&] {
            // Every poll starts again at the mark, so matches may see the same line many times and
            // must not count calls.
            auto lines = since(mark);
            for (std::size_t index = 0; index < lines.size(); ++index)
                if (matches(lines[index])) {
                    // Turns the position after the mark into one in the whole file: mark 5 and
                    // index 2 give 7, itself usable as a mark.
                    found = mark + index;
                    return true;
                }
            return false;
        },
        std::chrono::seconds(60), std::chrono::milliseconds(20));
    return found;
}

std::optional<std::size_t> InputLog::wait_for_event(std::size_t mark, const std::string& event) const
{
    return wait_for_line(mark, [&](const nlohmann::json& line) { return is(line, event); });
}

std::optional<nlohmann::json> InputLog::wait_for(
    std::size_t mark, const std::function<bool(const nlohmann::json&)>& matches) const
{
    auto index = wait_for_line(mark, matches);
    if (!index)
        return std::nullopt;
    return since(*index).front();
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
    // The line must be a JSON object, since value() throws on other types.
    return line.value("event", "") == event;
}

bool InputLog::is_key(const nlohmann::json& line, const std::string& key)
{
    return is(line, "key-press") && line.value("key", "") == key;
}

bool InputLog::all_seen(const nlohmann::json& line)
{
    // The default of -1 makes a missing count fail instead of passing as zero.
    return line.value("unseen_keys", -1) == 0 && line.value("unseen_pointer", -1) == 0;
}

} // namespace quv::testing
