/*
 * Builds the small items, shared catalogs and endpoints that the live catalog's tests start from.
 * Tests change what they need afterwards, most often by pointing the endpoints' site at a running
 * fake.
 */
#pragma once

// Items and stores for the live catalog's tests.

#include <memory>
#include <string>
#include <vector>

#include "core/query/shared_catalog.h"
#include "live_catalog/live_catalog.h"

namespace quv::live_catalog::testing {

inline core::Item local_item(std::string id, std::string type, std::string repo, std::string name)
{
    core::Item item;
    item.id = std::move(id);
    item.type = std::move(type);
    item.repo = std::move(repo);
    // The parameters are empty from here on, so the lines below read the repository from the item
    // itself.
    item.name = std::move(name);
    // The part before the slash: "makers/x" gives "makers". Without a slash find() returns npos
    // and the whole text becomes the author.
    item.author = item.repo.substr(0, item.repo.find('/'));
    item.source = "https://github.com/" + item.repo;
    item.description = "Local description.";
    item.category = "kod";
    return item;
}

inline core::Item live_item(const std::string& slug, std::string repo = "")
{
    core::Item item;
    item.id = "quv-live:" + slug;
    item.name = slug;
    item.type = "skill";
    item.repo = std::move(repo);
    item.source = "https://site.example/k/" + slug;
    return item;
}

inline std::shared_ptr<const core::SharedCatalog> shared_of(std::vector<core::Item> items)
{
    core::Catalog catalog;
    catalog.items.assign(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    return core::SharedCatalog::create(std::move(catalog));
}

// Nothing is expected to answer at this site address, so a test that forgets to replace it fails
// to connect and does not reach a real service. The github_web value shows up as the start of the
// source links of live items that have a repository.
inline util::http::Endpoints unreachable_endpoints()
{
    util::http::Endpoints endpoints;
    endpoints.site = "https://127.0.0.1:9";
    endpoints.github_web = "https://github.example";
    return endpoints;
}

} // namespace quv::live_catalog::testing
