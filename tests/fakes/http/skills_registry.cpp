/*
 * Plays the skills registry for a test from answers kept in memory. publish() stores a skill's
 * version answer and package under its owner and slug, and both routes look them up through find()
 * on each request, so a skill can be added or replaced while the server runs. A pair that was
 * never published gets 404. endpoints() supplies the settings that send a client here.
 */
#include "fakes/http/skills_registry.h"

#include <nlohmann/json.hpp>

namespace quv::fakes {

FakeSkillsRegistry::FakeSkillsRegistry(const std::filesystem::path& folder, std::shared_ptr<const TlsIdentity> identity)
    : m_server(folder, std::move(identity))
{
    // The slug comes from the path and the owner from the query; a request without an owner is
    // looked up under the empty string, so it misses a skill published under a named owner.
    m_server.routes().Get(
        "/api/v1/skills/([^/]+)", [this](const httplib::Request& request, httplib::Response& response) {
            auto skill = find(request.get_param_value("owner"), request.matches[1]);
            if (!skill) {
                response.status = 404;
                response.set_content(R"({"error":"not found"})", "application/json");
                return;
            }
            response.set_content(skill->version_answer, "application/json");
        });
    m_server.routes().Get(
        "/api/v1/download", [this](const httplib::Request& request, httplib::Response& response) {
            auto skill = find(request.get_param_value("owner"), request.get_param_value("slug"));
            if (!skill) {
                response.status = 404;
                response.set_content("not found", "text/plain");
                return;
            }
            response.set_content(skill->package, "application/zip");
        });
}

void FakeSkillsRegistry::publish(
    const std::string& owner, const std::string& slug, std::string version_answer, std::string package)
{
    // The routes read the map on the server's threads, so writes take the lock find() takes.
    std::lock_guard lock(m_mutex);
    m_skills[{ owner, slug }] = { std::move(version_answer), std::move(package) };
}

std::string FakeSkillsRegistry::version_json(const std::string& version)
{
    // The version is pasted in unescaped, so it must hold no quotes or backslashes.
    return R"({"skill":{"slug":"x"},"latestVersion":{"version":")" + version + R"(","createdAt":1}})";
}

std::string FakeSkillsRegistry::entry_json(const std::string& display_name, const std::string& owner_handle,
    const std::string& summary, const std::string& description, const RegistryFigures& figures)
{
    nlohmann::ordered_json stats = { { "downloads", figures.downloads } };
    // Unset installs leave the key out altogether instead of writing null.
    if (figures.installs)
        stats["installs"] = *figures.installs;
    stats["stars"] = figures.stars;
    nlohmann::ordered_json entry = {
        { "skill",
            { { "slug", "x" }, { "displayName", display_name }, { "summary", summary }, { "description", description },
                { "stats", stats }, { "createdAt", 1700000000000 },
                { "updatedAt", 1700000500000 } } },
        { "latestVersion", { { "version", "1.0.2" }, { "createdAt", 1 }, { "changelog", "Fixes." }, { "license", "MIT-0" } } },
        { "owner", { { "handle", owner_handle }, { "image", nullptr } } },
    };
    return entry.dump();
}

std::optional<FakeSkillsRegistry::Skill> FakeSkillsRegistry::find(
    const std::string& owner, const std::string& slug)
{
    std::lock_guard lock(m_mutex);
    auto found = m_skills.find({ owner, slug });
    if (found == m_skills.end())
        return std::nullopt;
    // Returned as a copy, so a publish() after the lock is released cannot change an answer being
    // sent.
    return found->second;
}

util::http::Endpoints FakeSkillsRegistry::endpoints() const
{
    util::http::Endpoints endpoints = util::http::Endpoints::compiled_in();
    endpoints.skills_registry = m_server.base_url();
    endpoints.ca_file = m_server.ca_file();
    return endpoints;
}

} // namespace quv::fakes
