#pragma once

// The public skills registry's version 1 interface, on the loopback HTTPS
// server: GET /api/v1/skills/<slug>?owner=<owner> answers the skill's latest
// version, GET /api/v1/download?slug=<slug>&owner=<owner> its package.

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "fakes/http/https_server.h"
#include "util/http/endpoints.h"

namespace quv::fakes {

// The figures the registry's page shows of a skill.
struct RegistryFigures {
    std::uint64_t downloads { 12 };
    std::optional<std::uint64_t> installs;
    std::uint64_t stars { 3 };
};

class FakeSkillsRegistry {
public:
    explicit FakeSkillsRegistry(const std::filesystem::path& folder,
        std::shared_ptr<const TlsIdentity> identity = TlsIdentity::make_shared());

    // Adds or replaces a skill; the version answer is `version_answer` as
    // raw JSON text (see `version_json`), the package is served as is.
    void publish(
        const std::string& owner, const std::string& slug, std::string version_answer, std::string package);
    static std::string version_json(const std::string& version);
    // A skill entry as the registry's skill page reads it: `skill` with its
    // texts, stats and times, `latestVersion` and `owner`; the summary and
    // the description (the page's readme) are a card game's unless given.
    static std::string entry_json(const std::string& display_name, const std::string& owner_handle,
        const std::string& summary = "Shuffles cards.", const std::string& description = "# Deck\n",
        const RegistryFigures& figures = {});

    void start() { m_server.start(); }
    HttpsServer& server() { return m_server; }
    // The compiled-in endpoints with the registry and CA pointed here.
    util::http::Endpoints endpoints() const;

private:
    struct Skill {
        std::string version_answer;
        std::string package;
    };
    std::optional<Skill> find(const std::string& owner, const std::string& slug);

    HttpsServer m_server;
    std::mutex m_mutex;
    std::map<std::pair<std::string, std::string>, Skill> m_skills;
};

} // namespace quv::fakes
