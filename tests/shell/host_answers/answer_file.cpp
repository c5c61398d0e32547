#include "shell/host_answers/answer_file.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "support/test_paths.h"

namespace quv::testing {

namespace {

constexpr const char* write_variable = "QUV_WRITE_HOST_ANSWERS";

bool identifier(const std::string& name)
{
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_'))
        return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// The first line (from 1) where the two texts differ, with both versions.
std::string first_difference(const std::string& committed, const std::string& written)
{
    auto before = lines_of(committed);
    auto now = lines_of(written);
    std::size_t line = 0;
    while (line < before.size() && line < now.size() && before[line] == now[line])
        ++line;
    auto at = [](const std::vector<std::string>& lines, std::size_t index) {
        return index < lines.size() ? lines[index] : std::string("(end of file)");
    };
    return fmt::format(
        "line {}:\n  committed: {}\n  host now:  {}", line + 1, at(before, line), at(now, line));
}

void replace_in_texts(dispatch::AnswerValue& value, const std::string& from, const std::string& to)
{
    if (value.is_string()) {
        auto& text = value.get_ref<std::string&>();
        for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    } else if (value.is_structured()) {
        for (auto& member : value)
            replace_in_texts(member, from, to);
    }
}

} // namespace

void AnswerFile::replace_everywhere(std::string from, std::string to)
{
    m_replacements.emplace_back(std::move(from), std::move(to));
}

void AnswerFile::keep(const std::string& name, dispatch::AnswerValue answer)
{
    ASSERT_TRUE(identifier(name)) << name;
    for (const auto& [kept, value] : m_answers)
        ASSERT_NE(kept, name) << "kept twice";
    for (const auto& [from, to] : m_replacements)
        replace_in_texts(answer, from, to);
    m_answers.emplace_back(name, std::move(answer));
}

std::string AnswerFile::text() const
{
    std::string text = fmt::format(
        "// What the host answers the page: written by test_host_answers (tests/shell/host_answers) from\n"
        "// the answers of the application's own commands against the stand-in site. Do not edit; after a\n"
        "// change of the host, {}=1 ctest --test-dir build/test -R host_answers writes it anew.\n",
        write_variable);
    for (const auto& [name, value] : m_answers)
        // TypeScript takes `as const` on every JSON value but null.
        text += fmt::format("\nexport const {} = {}{};\n", name,
            value.dump(2, ' ', false, dispatch::AnswerValue::error_handler_t::strict),
            value.is_null() ? "" : " as const");
    return text;
}

::testing::AssertionResult AnswerFile::settle() const
{
    auto relative = fmt::format("web/src/test/host-answers/written/{}.ts", m_area);
    auto written = text();
    if (const char* write = std::getenv(write_variable); write && std::string(write) == "1") {
        std::ofstream file(source_path(relative), std::ios::binary | std::ios::trunc);
        file << written;
        if (!file)
            return ::testing::AssertionFailure() << "could not write " << relative;
        return ::testing::AssertionSuccess();
    }
    auto committed = read_source_file(relative);
    if (committed == written)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << relative << " is not what the host answers now, at " << first_difference(committed, written)
        << "\nWrite it anew with " << write_variable
        << "=1 ctest --test-dir build/test -R host_answers, then let the page's type check (npx tsc --noEmit "
           "in web/) "
           "and tests tell whether the page still reads it.";
}

} // namespace quv::testing
