/*
 * Builds a large JSON settings file from fixed text and arithmetic on a project number, with no
 * clock or random source behind it. write_claude_history puts down a fixed head, appends numbered
 * entries from project() until the requested size is within reach, and closes with a fixed tail.
 * Text gathers in one buffer that is written out in pieces, so memory use does not grow with the
 * file. The JSON is pasted together by hand: the strings carry their own escapes, and the loops
 * must place the commas.
 */
#include "fakes/agent_files/claude_history.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace quv::fakes {

namespace {

constexpr std::size_t prompts_per_project = 40;
// Compared only after a whole project is appended, so a piece can exceed this by up to one
// project.
constexpr std::size_t flush_at = std::size_t(1) << 20;

// Prompts as users type them: quotes, line breaks, non-ASCII letters.
constexpr std::string_view prompts[] = {
    R"(fix the failing test in src/module-{0}.ts and explain \"why\" it broke\nthen run the suite again)",
    R"(rename `loadConfig` to `readConfig` across the package and update the docs (step {0}))",
    R"(Türkçe hata mesajlarını gözden geçir: \"Ayar dosyası okunamadı\" — satır {0})",
    R"(why is the build slow? 🐢 look at the CI log from run #{0} and suggest a fix)",
};

// In a raw string `\n` and `\"` stay two characters each; they are JSON escapes and reach the file
// unchanged.
constexpr std::string_view pasted
    = R"(Traceback (most recent call last):\n  File \"main.py\", line 12, in <module>\n    main()\n)"
      R"(  File \"main.py\", line 8, in main\n    raise ValueError(\"bad input\")\nValueError: bad input\n)";

// Returns one `"path": { ... }` member with no comma or line feed after it; the caller adds the
// separator. Literal braces are doubled because the text passes through fmt.
std::string project(std::size_t number)
{
    std::string out = fmt::format("    \"/home/user/work/project-{:05}\": {{\n"
                                  "      \"allowedTools\": [],\n"
                                  "      \"history\": [\n",
        number);
    for (std::size_t i = 0; i < prompts_per_project; ++i) {
        // The format string is picked at run time, hence fmt::runtime, and a literal brace in a
        // prompt would have to be doubled. Project 2, entry 3 takes prompts[5 % 4], the second
        // one, with the number 203.
        auto prompt = fmt::format(fmt::runtime(prompts[(number + i) % std::size(prompts)]), number * 100 + i);
        std::string contents = "{}";
        // One prompt in seven carries a paste, the others an empty object: in project 0 these are
        // entries 0, 7, 14, 21, 28 and 35.
        if ((number + i) % 7 == 0)
            contents = fmt::format("{{\n            \"1\": {{\n              \"id\": 1,\n"
                                   "              \"type\": \"text\",\n              \"content\": \"{}\"\n"
                                   "            }}\n          }}",
                pasted);
        // JSON allows no trailing comma, so entry 39, the last, gets none.
        out += fmt::format(
            "        {{\n          \"display\": \"{}\",\n          \"pastedContents\": {}\n        }}{}\n",
            prompt, contents, i + 1 < prompts_per_project ? "," : "");
    }
    // Arguments follow the order of the placeholders. Project 3 gives `false`, 4 and a cost of
    // 3.0111, as 3 * 37 is 111 and is padded to four decimals. The remainder in the session id
    // keeps its first group within eight hex digits.
    out += fmt::format("      ],\n"
                       "      \"mcpContextUris\": [],\n"
                       "      \"mcpServers\": {{}},\n"
                       "      \"enabledMcpjsonServers\": [],\n"
                       "      \"disabledMcpjsonServers\": [],\n"
                       "      \"hasTrustDialogAccepted\": {},\n"
                       "      \"projectOnboardingSeenCount\": {},\n"
                       "      \"hasClaudeMdExternalIncludesApproved\": false,\n"
                       "      \"hasClaudeMdExternalIncludesWarningShown\": false,\n"
                       "      \"lastCost\": {}.{:04},\n"
                       "      \"lastAPIDuration\": {},\n"
                       "      \"lastDuration\": {},\n"
                       "      \"lastLinesAdded\": {},\n"
                       "      \"lastLinesRemoved\": {},\n"
                       "      \"lastTotalInputTokens\": {},\n"
                       "      \"lastTotalOutputTokens\": {},\n"
                       "      \"lastSessionId\": \"{:08x}-6d1c-4b2e-9f3a-{:012x}\"\n"
                       "    }}",
        number % 3 != 0 ? "true" : "false", number % 4 + 1, number % 5, number * 37 % 10000,
        number * 911 % 90000, number * 7919 % 900000, number % 300, number % 90, number * 131 % 50000,
        number * 57 % 20000, number * 2654435761u % 0xffffffffu, number);
    return out;
}

// Closes the file on every way out, exceptions included. unique_ptr skips the deleter for a null
// pointer, so a failed open never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

std::size_t write_claude_history(const std::filesystem::path& path, std::size_t size)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file)
        throw std::runtime_error("cannot create " + path.string());
    std::size_t written = 0;
    std::string buffer;
    // Counts bytes only after a complete write; a short write throws. Clearing the buffer here
    // keeps `written + buffer.size()` equal to all text produced so far.
    auto flush = [&] {
        if (std::fwrite(buffer.data(), 1, buffer.size(), file.get()) != buffer.size())
            throw std::runtime_error("cannot write " + path.string());
        written += buffer.size();
        buffer.clear();
    };
    buffer += "{\n"
              "  \"numStartups\": 412,\n"
              "  \"installMethod\": \"native\",\n"
              "  \"autoUpdates\": true,\n"
              "  \"theme\": \"dark\",\n"
              "  \"tipsHistory\": {\n"
              "    \"new-user-warmup\": 7,\n"
              "    \"plan-mode-for-complex-tasks\": 388,\n"
              "    \"memory-command\": 402\n"
              "  },\n"
              "  \"userID\": \"5c0c3f8e2b7d4a1e9f6a0b3c8d2e7f1a4b9c6d3e0f5a2b7c4d1e8f3a6b0c9d2e\",\n"
              "  \"firstStartTime\": \"2025-03-02T09:14:07.512Z\",\n"
              "  \"projects\": {\n";
    // Defined ahead of the loop because the loop condition counts its length.
    constexpr std::string_view tail = "\n  },\n"
                                      "  \"hasCompletedOnboarding\": true,\n"
                                      "  \"lastOnboardingVersion\": \"1.0.62\",\n"
                                      "  \"oauthAccount\": {\n"
                                      "    \"accountUuid\": \"0a6c2b8e-1f4d-4e7a-9c3b-5d8e2f1a7b4c\",\n"
                                      "    \"emailAddress\": \"user@example.com\",\n"
                                      "    \"organizationRole\": \"admin\"\n"
                                      "  },\n"
                                      "  \"bypassPermissionsModeAccepted\": false\n"
                                      "}";
    // The sum is the size the file would have if it were closed now, so the loop stops at the
    // first project that reaches `size`. The test for zero forces one project even for a size of
    // 0.
    for (std::size_t number = 0; number == 0 || written + buffer.size() + tail.size() < size; ++number) {
        // The separator goes before each project but the first, so none is left dangling in front
        // of the tail.
        if (number > 0)
            buffer += ",\n";
        buffer += project(number);
        if (buffer.size() >= flush_at)
            flush();
    }
    buffer += tail;
    flush();
    // Bytes may still sit in the stdio buffer after fwrite. Flushing here reports a late failure
    // such as a full disk, which the closer would drop along with the result of fclose.
    if (std::fflush(file.get()) != 0)
        throw std::runtime_error("cannot write " + path.string());
    return written;
}

} // namespace quv::fakes
