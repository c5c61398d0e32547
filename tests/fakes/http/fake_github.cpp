#include "fakes/http/fake_github.h"

namespace quv::fakes {

FakeGitHub::FakeGitHub(const std::filesystem::path& folder)
    : m_server(folder)
{
    m_server.routes().Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        Answer answer { 404, R"({"message":"Not Found","documentation_url":"https://docs.github.com/rest"})",
            {}, {}, false };
        {
            std::lock_guard lock(m_mutex);
            if (auto found = m_answers.find(request.target); found != m_answers.end())
                answer = found->second;
        }
        if (answer.delay.count() > 0 && !m_server.pause(answer.delay))
            return;
        response.status = answer.status;
        if (answer.announced > 0) {
            send_stalling(response, answer);
            return;
        }
        for (const auto& [name, value] : answer.headers)
            response.set_header(name.c_str(), value);
        if (!answer.unsized) {
            response.set_content(answer.body, "application/json; charset=utf-8");
            return;
        }
        response.set_content_provider(
            "application/json", [body = answer.body](size_t, httplib::DataSink& sink) {
                sink.write(body.data(), body.size());
                sink.done();
                return true;
            });
    });
}

void FakeGitHub::answer(const std::string& target, int status, std::string body, httplib::Headers headers)
{
    std::lock_guard lock(m_mutex);
    m_answers[target] = { status, std::move(body), std::move(headers), {}, false };
}

void FakeGitHub::rate_limit(const std::string& target)
{
    answer(target, 403, R"({"message":"API rate limit exceeded for 127.0.0.1."})",
        { { "X-RateLimit-Remaining", "0" }, { "X-RateLimit-Reset", "1700000000" } });
}

void FakeGitHub::slow(const std::string& target, std::chrono::milliseconds delay, std::string body)
{
    std::lock_guard lock(m_mutex);
    m_answers[target] = { 200, std::move(body), {}, delay, false };
}

void FakeGitHub::redirect(const std::string& target, int status, std::string location)
{
    answer(target, status, R"({"message":"Moved Permanently"})", { { "Location", std::move(location) } });
}

void FakeGitHub::unsized(const std::string& target, std::string body)
{
    std::lock_guard lock(m_mutex);
    m_answers[target] = { 200, std::move(body), {}, {}, true };
}

void FakeGitHub::stall_in_body(
    const std::string& target, std::string first, std::size_t announced, std::chrono::milliseconds delay)
{
    std::lock_guard lock(m_mutex);
    m_answers[target] = { 200, std::move(first), {}, {}, false, announced, delay };
}

void FakeGitHub::send_stalling(httplib::Response& response, const Answer& answer)
{
    response.set_content_provider(
        answer.announced, "application/json", [this, answer](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset == 0) {
                sink.write(answer.body.data(), answer.body.size());
                return true;
            }
            if (!m_server.pause(answer.stall))
                return false;
            std::string rest(answer.announced - offset, 'x');
            sink.write(rest.data(), rest.size());
            return true;
        });
}

void FakeGitHub::repository(const std::string& repo, const std::string& default_branch)
{
    answer("/repos/" + repo, 200,
        R"({"full_name":")" + repo + R"(","private":false,"default_branch":")" + default_branch + R"("})");
}

void FakeGitHub::compare(const std::string& repo, const std::string& base, const std::string& revision,
    int status, const std::string& compare_status)
{
    std::string body = compare_status.empty() ? R"({"message":"Not Found"})"
                                              : R"({"status":")" + compare_status + R"(","ahead_by":1})";
    answer("/repos/" + repo + "/compare/" + base + "..." + revision + "?per_page=1", status, body);
}

void FakeGitHub::tags(
    const std::string& repo, const std::vector<std::pair<std::string, std::string>>& names_and_shas)
{
    std::string body = "[";
    for (const auto& [name, sha] : names_and_shas) {
        if (body.size() > 1)
            body += ",";
        body += R"({"name":")" + name + R"(","commit":{"sha":")" + sha + R"(","url":"x"}})";
    }
    body += "]";
    answer("/repos/" + repo + "/tags?per_page=100", 200, body);
}

util::http::Endpoints FakeGitHub::endpoints() const
{
    util::http::Endpoints endpoints = util::http::Endpoints::compiled_in();
    endpoints.github_api = m_server.base_url();
    endpoints.ca_file = m_server.ca_file();
    return endpoints;
}

} // namespace quv::fakes
