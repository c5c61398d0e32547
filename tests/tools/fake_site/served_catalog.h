#pragma once

// The live catalog of the stand-in site: a few hundred items of the catalog
// compiled into the program, each with stars and usage counters of its own
// so that the charts rank, served as the site serves its catalog
// (api/catalog pages, api/catalog/alanlar counts, k/<slug> item pages). The
// GitHub repositories of these items and of the staff picks are published
// with their files, so their pages read and their skills install.

#include <span>
#include <string>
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
    // Chooses the served items from `catalog`, in catalog order.
    static ServedCatalog choose(const core::Catalog& catalog, std::vector<core::Item> picks);

    const std::vector<ServedItem>& items() const { return m_items; }

    // One page of api/catalog for the request's query ("sayfa", "q", "tur",
    // "alan", "sira").
    nlohmann::json page(const httplib::Request& request) const;
    // The finder's suggestions for a phrase: the first few served items of
    // the type ("any" for both) whose name, description or repository holds
    // it, as catalog rows with a score.
    nlohmann::json suggestions(const std::string& phrase, const std::string& type) const;
    // The answer of api/catalog/alanlar.
    nlohmann::json counts() const;

    void serve(fakes::FakeSite& site) const;
    void publish_sources(fakes::GitHubRepositories& github) const;
    // The entries (and packages) of a few dozen compiled-in items whose
    // source is one of the registries.
    void publish_registry_entries(fakes::FakeSkillsRegistry& skills, fakes::FakeMcpRegistry& servers) const;

private:
    std::vector<ServedItem> m_items;
    std::vector<core::Item> m_picks;
    std::vector<core::Item> m_registry_items;
};

} // namespace quv::fake_site
