#pragma once

// GitHub's REST interface on the loopback HTTPS server: every answer is set
// by request target (path and query, exactly as the client sends it);
// anything else is GitHub's 404.

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "fakes/http/https_server.h"
#include "util/http/endpoints.h"

namespace quv::fakes {

class FakeGitHub {
public:
    explicit FakeGitHub(const std::filesystem::path& folder,
        std::shared_ptr<const TlsIdentity> identity = TlsIdentity::make_shared());

    void answer(const std::string& target, int status, std::string body, httplib::Headers headers = {});
    // GitHub's rate-limit refusal.
    void rate_limit(const std::string& target);
    // An answer that comes only after `delay`.
    void slow(const std::string& target, std::chrono::milliseconds delay, std::string body = "{}");
    void redirect(const std::string& target, int status, std::string location);
    // A 200 answer without Content-Length, ended by closing the connection.
    void unsized(const std::string& target, std::string body);
    // A 200 answer announcing `announced` bytes that sends `first`, then goes
    // silent for `delay` before the rest (filled with 'x').
    void stall_in_body(
        const std::string& target, std::string first, std::size_t announced, std::chrono::milliseconds delay);
    // A 200 answer of `body` that goes silent for `delay` after its first
    // `held_after` bytes, then sends the rest.
    void hold_in_body(
        const std::string& target, std::string body, std::size_t held_after, std::chrono::milliseconds delay);

    // The usual answers of the pin check.
    void repository(const std::string& repo, const std::string& default_branch);
    void compare(const std::string& repo, const std::string& base, const std::string& revision, int status,
        const std::string& compare_status = "");
    void tags(
        const std::string& repo, const std::vector<std::pair<std::string, std::string>>& names_and_shas);

    // The item source reader's answers. Contents answers carry the bytes as
    // GitHub does: base64 wrapped at 60 characters.
    void repository_page(const std::string& repo, const std::string& default_branch,
        const std::string& description, const std::string& license);
    void commits(const std::string& target, const std::vector<std::string>& shas);
    void releases(const std::string& target, const std::vector<std::string>& tags);
    void readme(const std::string& repo, const std::string& revision, const std::string& path,
        const std::string& bytes);
    void file(const std::string& repo, const std::string& path, const std::string& revision,
        const std::string& bytes);
    static std::string file_json(const std::string& path, const std::string& bytes);
    struct ListedEntry {
        std::string name;
        std::string path;
        std::string type; // "file" or "dir"
        std::size_t size = 0; // GitHub lists a folder with size 0
    };
    void folder(const std::string& repo, const std::string& path, const std::string& revision,
        const std::vector<ListedEntry>& entries);
    void git_commit(const std::string& repo, const std::string& revision, const std::string& tree);
    struct TreeEntry {
        std::string path;
        std::string mode; // "040000", "100644", "100755", "120000" (link), "160000" (submodule)
        std::string type; // "tree", "blob" or "commit"
        std::string sha;
    };
    void tree(const std::string& repo, const std::string& sha, const std::vector<TreeEntry>& entries,
        bool truncated = false);
    // The resolution's answers: the commit a ref names, and the recursive
    // listing of a commit's tree (cut short when `truncated`).
    void commit(const std::string& repo, const std::string& ref, const std::string& sha);
    void recursive_tree(const std::string& repo, const std::string& sha,
        const std::vector<TreeEntry>& entries, bool truncated = false);
    // The contents address of a path, its segments as the reader encodes them.
    static std::string contents_target(
        const std::string& repo, const std::string& path, const std::string& revision);

    void start() { m_server.start(); }
    HttpsServer& server() { return m_server; }
    // The compiled-in endpoints with the REST interface and CA pointed here.
    util::http::Endpoints endpoints() const;

private:
    struct Answer {
        int status { 200 };
        std::string body;
        httplib::Headers headers;
        std::chrono::milliseconds delay { 0 };
        bool unsized { false };
        // Set for a body that stalls after its first `held_after` bytes (all of
        // `body`, when not set); what `body` does not hold is sent as 'x'.
        std::size_t announced { 0 };
        std::chrono::milliseconds stall { 0 };
        std::size_t held_after { 0 };
    };

    static std::string tree_json(
        const std::string& sha, const std::vector<TreeEntry>& entries, bool truncated);
    void send_stalling(httplib::Response& response, const Answer& answer);

    HttpsServer m_server;
    std::mutex m_mutex;
    std::map<std::string, Answer> m_answers;
};

} // namespace quv::fakes
