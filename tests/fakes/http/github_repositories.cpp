/*
 * Turns sets of files into the answers a GitHub client would get for them. Files first gather in
 * memory by repository and revision; publishing then walks them and sets the page, history, tag,
 * tree and contents answers on the REST fake, and one zip per revision on the archive host. Trees
 * and blobs get invented names made from repository, revision and path, so a commit's tree name
 * leads to the root listing and each folder entry there to the next tree. Files added after
 * publishing do not reach the answers already set.
 */
#include "fakes/http/github_repositories.h"

#include <set>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <openssl/evp.h>

#include "fakes/archive/zip_builder.h"

namespace quv::fakes {

namespace {

constexpr const char* default_branch = "main";
constexpr const char* tree_mode = "040000";
constexpr const char* file_mode = "100644";

// The root is written "", so "README.md" gives "" and "skills/a" gives "skills".
std::string parent_of(const std::string& path)
{
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

std::string name_of(const std::string& path)
{
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Every folder of the revision (the root as "") with its direct children:
// child path to whether it is a folder.
std::map<std::string, std::map<std::string, bool>> folders_of(const std::map<std::string, std::string>& files)
{
    // The root is there from the start, so a revision without files still gets the root tree that
    // its commit names.
    std::map<std::string, std::map<std::string, bool>> folders { { "", {} } };
    for (const auto& [path, bytes] : files) {
        std::string child = path;
        bool folder = false;
        // Climbs from the file to the root: "skills/a/SKILL.md" is entered under "skills/a" as a
        // file, then "skills/a" under "skills" and "skills" under "" as folders. Files that share
        // a folder just write the same entry again.
        while (true) {
            auto parent = parent_of(child);
            folders[parent][child] = folder;
            if (parent.empty())
                break;
            child = parent;
            folder = true;
        }
    }
    return folders;
}

} // namespace

std::string object_name(const std::string& text)
{
    // SHA-1 gives 20 bytes, two hex digits each, hence 40 digits. The bare text is hashed, without
    // the header Git puts before an object's content, so these are not the names Git would
    // compute.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha1(), nullptr);
    std::string hex;
    for (unsigned int at = 0; at < length; ++at)
        hex += fmt::format("{:02x}", digest[at]);
    return hex;
}

GitHubRepositories::GitHubRepositories(FakeGitHub& api, HttpsServer& archives)
    : m_api(api)
    , m_archives(archives)
{
}

void GitHubRepositories::add_files(const std::string& repo, const std::string& revision,
    const std::map<std::string, std::string>& files, const std::string& description)
{
    auto& repository = m_repositories[repo];
    if (repository.head.empty())
        repository.head = revision;
    if (repository.description.empty())
        repository.description = description;
    // insert() keeps the bytes of a path that is already there; adding the same path again does
    // not replace them.
    repository.revisions[revision].insert(files.begin(), files.end());
}

void GitHubRepositories::publish()
{
    for (const auto& [repo, repository] : m_repositories) {
        m_api.repository_page(repo, default_branch, repository.description, "MIT");
        m_api.commits(fmt::format("/repos/{}/commits?sha={}&per_page=1", repo, default_branch), { repository.head });
        m_api.commits(fmt::format("/repos/{}/commits?per_page=20&page=1", repo), { repository.head });
        m_api.releases(fmt::format("/repos/{}/releases?per_page=20&page=1", repo), { "v1.0.0" });
        m_api.tags(repo, { { "v1.0.0", repository.head } });
        for (const auto& [revision, files] : repository.revisions) {
            // Every pinned revision is on the default branch.
            m_api.compare(repo, default_branch, revision, 200, revision == repository.head ? "identical" : "behind");
            publish_revision(repo, revision, files);
        }
    }
}

void GitHubRepositories::publish_revision(
    const std::string& repo, const std::string& revision, const std::map<std::string, std::string>& files)
{
    // The closing "/" keeps a folder's name apart from that of a file at the same path. File
    // contents play no part, so the same file has another name in another revision.
    auto tree_name = [&](const std::string& folder) { return object_name(repo + "@" + revision + ":" + folder + "/"); };
    m_api.git_commit(repo, revision, tree_name(""));
    for (const auto& [folder, children] : folders_of(files)) {
        std::vector<FakeGitHub::TreeEntry> entries;
        std::vector<FakeGitHub::ListedEntry> listed;
        for (const auto& [child, is_folder] : children) {
            auto sha = is_folder ? tree_name(child) : object_name(repo + "@" + revision + ":" + child);
            entries.push_back({ name_of(child), is_folder ? tree_mode : file_mode, is_folder ? "tree" : "blob", sha });
            // A child that is not a folder is a full path taken from `files`, so at() finds it.
            listed.push_back({ name_of(child), child, is_folder ? "dir" : "file", is_folder ? 0 : files.at(child).size() });
        }
        m_api.tree(repo, tree_name(folder), entries);
        m_api.folder(repo, folder, revision, listed);
        // The history of a skill's folder.
        if (!folder.empty()) {
            std::string encoded = folder;
            // `at` stays on the replacement, which holds no "/", so the search moves on:
            // "skills/a" becomes "skills%2Fa".
            for (std::size_t at = 0; (at = encoded.find('/', at)) != std::string::npos;)
                encoded.replace(at, 1, "%2F");
            m_api.commits(fmt::format("/repos/{}/commits?per_page=20&page=1&path={}", repo, encoded), { revision });
        }
    }
    std::vector<std::pair<std::string, std::string>> archived;
    for (const auto& [path, bytes] : files) {
        m_api.file(repo, path, revision, bytes);
        archived.emplace_back(path, bytes);
    }
    if (auto readme = files.find("README.md"); readme != files.end())
        m_api.readme(repo, revision, readme->first, readme->second);
    m_archives.serve("/" + repo + "/zip/" + revision, 200, github_archive(archived).build(), "application/zip");
}

} // namespace quv::fakes
