/*
 * Serves canned GitHub REST answers from a local HTTPS server. One GET route looks up the request
 * target in a map and falls back to a 404 in JSON. The other methods fill that map: most build a
 * target and a body and store them through answer(), while those that need a delay, a stall or a
 * missing length store the entry themselves. A mutex guards the map because requests are handled
 * on server threads while a test may still add answers. A client reaches the fake through
 * endpoints().
 */
#include "fakes/http/fake_github.h"

#include <cctype>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

namespace quv::fakes {

FakeGitHub::FakeGitHub(const std::filesystem::path& folder, std::shared_ptr<const TlsIdentity> identity)
    : m_server(folder, std::move(identity))
{
    // The lookup compares the target as sent, query included, so parameter order and
    // percent-encoding count: `/a?x=1&y=2` and `/a?y=2&x=1` are different keys.
    m_server.routes().Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        Answer answer { 404, R"({"message":"Not Found","documentation_url":"https://docs.github.com/rest"})",
            {}, {}, false };
        {
            // The answer is copied under the lock and used after its release, so a long delay
            // blocks neither other requests nor a test that registers more answers.
            std::lock_guard lock(m_mutex);
            if (auto found = m_answers.find(request.target); found != m_answers.end())
                answer = found->second;
        }
        // When pause answers false the handler ends before any status or body is set.
        if (answer.delay.count() > 0 && !m_server.pause(answer.delay))
            return;
        response.status = answer.status;
        // A non-zero announced length selects the stalling path, which does not send the stored
        // headers.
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
        // Without a length the response carries no Content-Length. The body is copied into the
        // callback because that runs after this handler has returned, and done() is what ends the
        // transfer.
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
    // Registering a target again replaces its earlier answer, which lets a test change the reply
    // between requests.
    m_answers[target] = { status, std::move(body), std::move(headers), {}, false };
}

void FakeGitHub::rate_limit(const std::string& target)
{
    // A 403 with no requests remaining is how GitHub reports a used-up limit. The reset time is in
    // Unix seconds and lies in the past.
    answer(target, 403, R"({"message":"API rate limit exceeded for 127.0.0.1."})",
        { { "X-RateLimit-Remaining", "0" }, { "X-RateLimit-Reset", "1700000000" } });
}

void FakeGitHub::slow(const std::string& target, std::chrono::milliseconds delay, std::string body)
{
    std::lock_guard lock(m_mutex);
    // The delay comes before the status is set, so the client waits for the whole response, not
    // just for its body.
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
    // `announced` becomes the Content-Length. `first` goes out at once and the remainder, after
    // the delay, is filler.
    m_answers[target] = { 200, std::move(first), {}, {}, false, announced, delay };
}

void FakeGitHub::hold_in_body(
    const std::string& target, std::string body, std::size_t held_after, std::chrono::milliseconds delay)
{
    std::lock_guard lock(m_mutex);
    // Read before the body is moved away. With the full size announced, what follows the pause is
    // the real remainder and not filler. An empty body announces 0 and so gets an ordinary answer
    // without a stall.
    std::size_t size = body.size();
    m_answers[target] = { 200, std::move(body), {}, {}, false, size, delay, held_after };
}

void FakeGitHub::send_stalling(httplib::Response& response, const Answer& answer)
{
    // Without a hold point the whole stored body goes out ahead of the pause.
    const std::size_t first = answer.held_after > 0 ? answer.held_after : answer.body.size();
    // The library calls this again with a growing offset until the announced length is delivered.
    // The body "abcdef" held after 2 sends "ab", pauses, then sends "cdef"; the body "ab" with 5
    // announced sends "ab", pauses, then sends "xxx". The answer is captured by value because the
    // handler's copy is gone by then.
    response.set_content_provider(
        answer.announced, "application/json", [this, answer, first](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset == 0) {
                sink.write(answer.body.data(), first);
                return true;
            }
            // Returning false aborts the transfer, leaving the client with fewer bytes than
            // announced.
            if (!m_server.pause(answer.stall))
                return false;
            std::string rest = offset < answer.body.size() ? answer.body.substr(offset) : std::string();
            rest.resize(answer.announced - offset, 'x');
            sink.write(rest.data(), rest.size());
            return true;
        });
}

void FakeGitHub::repository(const std::string& repo, const std::string& default_branch)
{
    // The names are pasted in without JSON escaping, so they must hold no quotes or backslashes.
    answer("/repos/" + repo, 200,
        R"({"full_name":")" + repo + R"(","private":false,"default_branch":")" + default_branch + R"("})");
}

void FakeGitHub::compare(const std::string& repo, const std::string& base, const std::string& revision,
    int status, const std::string& compare_status)
{
    // An empty comparison status selects the error body only; the HTTP status is still the
    // caller's to choose.
    std::string body = compare_status.empty() ? R"({"message":"Not Found"})"
                                              : R"({"status":")" + compare_status + R"(","ahead_by":1})";
    answer("/repos/" + repo + "/compare/" + base + "..." + revision + "?per_page=1", status, body);
}

void FakeGitHub::tags(
    const std::string& repo, const std::vector<std::pair<std::string, std::string>>& names_and_shas)
{
    std::string body = "[";
    for (const auto& [name, sha] : names_and_shas) {
        // The text starts as "[", so a longer one already holds an entry and needs a comma.
        if (body.size() > 1)
            body += ",";
        body += R"({"name":")" + name + R"(","commit":{"sha":")" + sha + R"(","url":"x"}})";
    }
    body += "]";
    answer("/repos/" + repo + "/tags?per_page=100", 200, body);
}

namespace {

std::string base64_lines(const std::string& bytes)
{
    // Four characters for each started group of three bytes, plus the NUL that EVP_EncodeBlock
    // appends. Four bytes need 4 * 2 + 1 = 9; the returned length, 8, leaves the NUL out.
    std::string encoded(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    auto length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
        reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
    encoded.resize(std::size_t(length));
    std::string wrapped;
    // GitHub breaks its base64 into lines, so a client has to skip line feeds when decoding. 100
    // characters become lines of 60 and 40, each ended by a line feed.
    for (std::size_t at = 0; at < encoded.size(); at += 60)
        wrapped += encoded.substr(at, 60) + "\n";
    return wrapped;
}

std::string percent_encoded(const std::string& segment)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because isalnum is undefined for negative values and the shifted byte indexes
    // `digits`. A space becomes %20, and a UTF-8 "ü" becomes %C3%BC.
    for (unsigned char character : segment) {
        if (std::isalnum(character)
            || std::string_view("-._~").find(char(character)) != std::string_view::npos)
            out += char(character);
        else
            out += { '%', digits[character >> 4], digits[character & 15] };
    }
    return out;
}

} // namespace

// Registers the same target as repository(), so the later call wins. This body goes through the
// JSON library, which escapes quotes in the description.
void FakeGitHub::repository_page(const std::string& repo, const std::string& default_branch,
    const std::string& description, const std::string& license)
{
    nlohmann::json body { { "full_name", repo }, { "default_branch", default_branch },
        { "description", description }, { "html_url", "https://github.com/" + repo } };
    // A missing license is an explicit null, not an absent key.
    body["license"] = license.empty() ? nlohmann::json(nullptr) : nlohmann::json { { "spdx_id", license } };
    answer("/repos/" + repo, 200, body.dump());
}

void FakeGitHub::commits(const std::string& target, const std::vector<std::string>& shas)
{
    nlohmann::json body = nlohmann::json::array();
    // Only the hash, link and message vary; author and date are the same for each commit, so order
    // in the list is the only sign of age.
    for (const auto& sha : shas)
        body.push_back({ { "sha", sha }, { "html_url", "https://github.com/commit/" + sha },
            { "commit",
                { { "message", "change " + sha.substr(0, 7) },
                    { "author", { { "name", "Ann" }, { "date", "2026-01-02T03:04:05Z" } } } } } });
    answer(target, 200, body.dump());
}

void FakeGitHub::releases(const std::string& target, const std::vector<std::string>& tags)
{
    nlohmann::json body = nlohmann::json::array();
    // Ids count from 1, as the array's size is read before the entry is added.
    for (const auto& tag : tags)
        body.push_back({ { "id", body.size() + 1 }, { "name", tag }, { "tag_name", tag },
            { "prerelease", false }, { "published_at", "2026-01-02T03:04:05Z" },
            { "html_url", "https://github.com/releases/" + tag }, { "body", "notes" } });
    answer(target, 200, body.dump());
}

std::string FakeGitHub::file_json(const std::string& path, const std::string& bytes)
{
    // The name is the last part of the path: `docs/a.md` gives `a.md`, and a path without a slash
    // is its own name.
    auto slash = path.rfind('/');
    return nlohmann::json {
        { "type", "file" }, { "encoding", "base64" }, { "size", bytes.size() },
        { "name", slash == std::string::npos ? path : path.substr(slash + 1) }, { "path", path },
        { "content", base64_lines(bytes) }, { "html_url", "https://github.com/blob/" + path }
    }.dump();
}

std::string FakeGitHub::contents_target(
    const std::string& repo, const std::string& path, const std::string& revision)
{
    std::string target = "/repos/" + repo + "/contents";
    std::size_t start = 0;
    // Segments are encoded one at a time so that the slashes between them survive: `docs/my
    // file.md` becomes `/docs/my%20file.md`. The last segment moves `start` past the end and stops
    // the loop; an empty path, the repository root, adds nothing. The revision is appended
    // unencoded.
    while (start <= path.size() && !path.empty()) {
        auto end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        target += "/" + percent_encoded(path.substr(start, end - start));
        start = end + 1;
    }
    return target + "?ref=" + revision;
}

void FakeGitHub::readme(
    const std::string& repo, const std::string& revision, const std::string& path, const std::string& bytes)
{
    answer("/repos/" + repo + "/readme?ref=" + revision, 200, file_json(path, bytes));
}

void FakeGitHub::file(
    const std::string& repo, const std::string& path, const std::string& revision, const std::string& bytes)
{
    answer(contents_target(repo, path, revision), 200, file_json(path, bytes));
}

void FakeGitHub::folder(const std::string& repo, const std::string& path, const std::string& revision,
    const std::vector<ListedEntry>& entries)
{
    nlohmann::json body = nlohmann::json::array();
    for (const auto& entry : entries)
        body.push_back({ { "name", entry.name }, { "path", entry.path }, { "type", entry.type },
            { "size", entry.size }, { "sha", "0" }, { "html_url", "https://github.com/tree/" + entry.path } });
    // Shares its target with file(), so one path at one revision is either a listing (a JSON
    // array) or a file (an object).
    answer(contents_target(repo, path, revision), 200, body.dump());
}

void FakeGitHub::git_commit(const std::string& repo, const std::string& revision, const std::string& tree)
{
    // The tree hash leads to the next request: register the same hash with tree() or
    // recursive_tree() for a client that follows it.
    answer("/repos/" + repo + "/git/commits/" + revision, 200,
        nlohmann::json { { "sha", revision }, { "tree", { { "sha", tree } } } }.dump());
}

std::string FakeGitHub::tree_json(
    const std::string& sha, const std::vector<TreeEntry>& entries, bool truncated)
{
    nlohmann::json listed = nlohmann::json::array();
    for (const auto& entry : entries)
        listed.push_back(
            { { "path", entry.path }, { "mode", entry.mode }, { "type", entry.type }, { "sha", entry.sha } });
    return nlohmann::json { { "sha", sha }, { "tree", listed }, { "truncated", truncated } }.dump();
}

void FakeGitHub::tree(
    const std::string& repo, const std::string& sha, const std::vector<TreeEntry>& entries, bool truncated)
{
    answer("/repos/" + repo + "/git/trees/" + sha, 200, tree_json(sha, entries, truncated));
}

void FakeGitHub::commit(const std::string& repo, const std::string& ref, const std::string& sha)
{
    // Keyed by `ref` while the body gives `sha`, so a branch or tag name can resolve to a commit.
    answer("/repos/" + repo + "/commits/" + ref, 200,
        nlohmann::json { { "sha", sha }, { "commit", { { "message", "change" } } } }.dump());
}

void FakeGitHub::recursive_tree(
    const std::string& repo, const std::string& sha, const std::vector<TreeEntry>& entries, bool truncated)
{
    // The query makes this a separate key from tree(), so one hash can have a truncated recursive
    // listing and a complete flat one.
    answer("/repos/" + repo + "/git/trees/" + sha + "?recursive=1", 200, tree_json(sha, entries, truncated));
}

util::http::Endpoints FakeGitHub::endpoints() const
{
    // Only the API address and the CA file are replaced; the other endpoints keep their
    // compiled-in values. The CA file is needed for a client to accept this server's certificate.
    util::http::Endpoints endpoints = util::http::Endpoints::compiled_in();
    endpoints.github_api = m_server.base_url();
    endpoints.ca_file = m_server.ca_file();
    return endpoints;
}

} // namespace quv::fakes
