/*
 * Stands in for the GitHub API with prepared answers looked up by the exact path, query string
 * included. The helpers fill in answers for a repository, a comparison and a tag list; a second
 * call for the same path replaces the first.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "pin_check/github.h"

namespace quv::pin_check {

// Answers by path, none for paths it was not told about, and keeps every
// path asked.
class FakeApi final : public Api {
public:
    std::optional<ApiAnswer> get(std::string_view path) override
    {
        asked.emplace_back(path);
        auto found = answers.find(std::string(path));
        if (found == answers.end())
            return std::nullopt;
        return found->second;
    }

    void repository(const std::string& repo, const std::string& branch)
    {
        answers["/repos/" + repo] = { 200, R"({"default_branch":")" + branch + R"("})" };
    }
    // An empty compare_status gives the body "{}", which suits error statuses. The base goes into
    // the path unescaped, slashes included.
    void compare(const std::string& repo, const std::string& base, const std::string& revision, int status,
        const std::string& compare_status = "")
    {
        answers["/repos/" + repo + "/compare/" + base + "..." + revision + "?per_page=1"]
            = { status, compare_status.empty() ? "{}" : R"({"status":")" + compare_status + R"("})" };
    }
    void tags(const std::string& repo, const std::string& json)
    {
        answers["/repos/" + repo + "/tags?per_page=100"] = { 200, json };
    }

    std::map<std::string, ApiAnswer> answers;
    std::vector<std::string> asked;
};

} // namespace quv::pin_check
