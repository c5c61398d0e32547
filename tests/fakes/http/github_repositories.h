#pragma once

// Whole GitHub repositories on a `FakeGitHub` and an archive host: a
// repository is a set of files at a revision, and every answer the item
// source reader, the commit-pin check and the installer ask for is made
// from them (repository page, head commit, history, README, Git trees,
// contents of files and folders, the revision's zip archive). For the stand-in
// that serves many items; a test that checks one answer sets that answer on
// `FakeGitHub` itself.

#include <map>
#include <string>

#include "fakes/http/fake_github.h"
#include "fakes/http/https_server.h"

namespace quv::fakes {

class GitHubRepositories {
public:
    GitHubRepositories(FakeGitHub& api, HttpsServer& archives);

    // `files` (path to bytes) of `repo` at `revision`; a repository's first
    // revision is the head of its default branch "main". Adding files to a
    // revision already known adds them to it.
    void add_files(const std::string& repo, const std::string& revision,
        const std::map<std::string, std::string>& files, const std::string& description = "");

    // Sets every answer; call once, after the last `add_files`, before the
    // servers start.
    void publish();

private:
    struct Repository {
        std::string head;
        std::string description;
        std::map<std::string, std::map<std::string, std::string>> revisions;
    };
    void publish_revision(
        const std::string& repo, const std::string& revision, const std::map<std::string, std::string>& files);

    FakeGitHub& m_api;
    HttpsServer& m_archives;
    std::map<std::string, Repository> m_repositories;
};

// A 40-digit lower-case hexadecimal name made from `text`, stable from run
// to run, for commits, trees and blobs that no real repository has.
std::string object_name(const std::string& text);

} // namespace quv::fakes
