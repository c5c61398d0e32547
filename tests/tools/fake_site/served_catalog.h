#pragma once

// The live catalog of the stand-in site: every item of the catalog compiled
// into the program that has an install recipe, each with stars and usage
// counters of its own so that the charts rank, served as the site serves its
// catalog (api/catalog pages, api/catalog/alanlar counts, k/<slug> item
// pages). Whatever the application can show of it (the listing, the staff
// picks, the stories and bundles built from compiled-in items, the finder's
// suggestions) is served with its source: the GitHub repositories with
// every skill's files, the skills registry's packages and the MCP registry's
// entries, so that every page reads and every item installs.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/catalog/item.h"
#include "fakes/http/github_repositories.h"
#include "fakes/http/mcp_registry.h"
#include "fakes/http/skills_registry.h"
#include "fakes/site/fake_site.h"

namespace quv::fake_site {

struct ServedItem {
    core::Item item;
    std::string slug;
};

class ServedCatalog {
public:
    // A repository as published: its head revision and its files (path to
    // bytes) at every revision.
    struct Repository {
        std::string head;
        std::string description;
        std::map<std::string, std::map<std::string, std::string>> revisions;
    };

    // Chooses the served items from `catalog`, in catalog order, and lays
    // out their sources and those of the staff picks.
    static ServedCatalog choose(const core::Catalog& catalog, std::vector<core::Item> picks);

    const std::vector<ServedItem>& items() const { return m_items; }
    const std::vector<core::Item>& picks() const { return m_picks; }
    const std::map<std::string, Repository>& repositories() const { return m_repositories; }
    // A skill of the skills registry: its display name, its summary, its
    // package's files and the figures its page shows, which are the site's
    // listing of it.
    struct SkillPackage {
        std::string name;
        std::string summary;
        std::map<std::string, std::string> files;
        fakes::RegistryFigures figures;
    };

    // The skills registry's packages by (owner, slug).
    const std::map<std::pair<std::string, std::string>, SkillPackage>& skill_packages() const
    {
        return m_skill_packages;
    }
    // The MCP registry's entries by the rest of their address.
    const std::map<std::string, std::string>& server_entries() const { return m_server_entries; }

    // One page of api/catalog for the request's query ("sayfa", "q", "tur",
    // "alan", "sira").
    nlohmann::json page(const httplib::Request& request) const;
    // The finder's suggestions for a phrase: the first few served items of
    // the type ("any" for both) whose name, description or repository holds
    // it, as catalog rows with a score.
    nlohmann::json suggestions(const std::string& phrase, const std::string& type) const;
    // The answer of api/catalog/alanlar.
    nlohmann::json counts() const;
    // The item's page on the site, k/<slug>.
    std::string item_page(const ServedItem& served) const;

    void serve(fakes::FakeSite& site) const;
    void publish_sources(fakes::GitHubRepositories& github) const;
    void publish_registry_entries(fakes::FakeSkillsRegistry& skills, fakes::FakeMcpRegistry& servers) const;

private:
    void add_source(const core::Item& item);
    // The item's GitHub repository with the item's files in it.
    void add_repository(const core::Item& item);

    std::vector<ServedItem> m_items;
    std::map<std::string, std::size_t> m_by_slug;
    std::vector<core::Item> m_picks;
    std::map<std::string, Repository> m_repositories;
    std::map<std::pair<std::string, std::string>, SkillPackage> m_skill_packages;
    std::map<std::string, std::string> m_server_entries;
};

} // namespace quv::fake_site
