#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/builtin_catalog/builtin_catalog.h"
#include "picks/picks.h"
#include "served_catalog.h"

namespace quv::fake_site {
namespace {

constexpr std::string_view registry_server_pages = "https://registry.modelcontextprotocol.io/v0.1/servers/";

const ServedCatalog& served()
{
    static const ServedCatalog catalog = [] {
        auto compiled = core::read_builtin_catalog();
        auto picks = picks::bundled();
        if (!compiled || !picks)
            std::abort();
        return ServedCatalog::choose(*compiled, std::move(*picks));
    }();
    return catalog;
}

std::string recipe_text(const nlohmann::json& value, const char* key)
{
    return value.contains(key) && value[key].is_string() ? value[key].get<std::string>() : std::string();
}

const std::map<std::string, std::string>* files_at(const std::string& repo, const std::string& revision)
{
    auto repository = served().repositories().find(repo);
    if (repository == served().repositories().end())
        return nullptr;
    auto files = repository->second.revisions.find(revision.empty() ? repository->second.head : revision);
    return files == repository->second.revisions.end() ? nullptr : &files->second;
}

// The first file a SKILL.md sends its reader to ("See reference.md") that
// the folder beside it, as `holds` tells, does not hold; empty when it holds
// them all.
std::string missing_reference(const std::string& skill_md, const std::function<bool(const std::string&)>& holds)
{
    std::regex named(R"re(\bSee ([A-Za-z0-9_-]+\.md)\b)re");
    for (std::sregex_iterator at(skill_md.begin(), skill_md.end(), named), end; at != end; ++at)
        if (auto name = (*at)[1].str(); name != "SKILL.md" && !holds(name))
            return name;
    return "";
}

// What keeps the item from reading and installing against the stand-in, or
// nothing: its source answers what the item page reads (the repository's
// README, the registry entry) and its recipe finds what the installer needs
// (the skill's folder with its SKILL.md, the registry package, the server's
// address).
std::string fault_of(const core::Item& item)
{
    if (!item.install || !item.install->is_object())
        return "no install recipe";
    const auto& recipe = *item.install;
    if (recipe_text(recipe, "provider") == "clawhub") {
        auto package = served().skill_packages().find({ recipe_text(recipe, "owner"), recipe_text(recipe, "slug") });
        if (package == served().skill_packages().end() || !package->second.files.contains("SKILL.md"))
            return "no registry package with a SKILL.md";
        const auto& files = package->second.files;
        auto missing = missing_reference(files.at("SKILL.md"), [&](const std::string& name) { return files.contains(name); });
        return missing.empty() ? "" : "SKILL.md names " + missing + ", which the package does not hold";
    }
    if (item.type == "skill") {
        const auto* files = files_at(item.repo, recipe_text(recipe, "revision"));
        if (files == nullptr)
            return "no repository at the pinned revision";
        auto folder = recipe_text(recipe, "directory");
        auto prefix = folder.empty() || folder == "." ? std::string() : folder + "/";
        if (!files->contains(prefix + "SKILL.md"))
            return "no SKILL.md in the archive";
        auto missing = missing_reference(
            files->at(prefix + "SKILL.md"), [&](const std::string& name) { return files->contains(prefix + name); });
        if (!missing.empty())
            return "SKILL.md names " + missing + ", which its folder does not hold";
        return files->contains("README.md") ? "" : "no README";
    }
    if (!recipe.contains("config") || recipe_text(recipe["config"], "url").empty())
        return "no server address";
    if (!item.repo.empty()) {
        const auto* files = files_at(item.repo, "");
        return files != nullptr && files->contains("README.md") ? "" : "no README";
    }
    if (item.source.starts_with(registry_server_pages))
        return served().server_entries().contains(item.source.substr(registry_server_pages.size())) ? "" : "no registry entry";
    // A server whose source is its publisher's own page: the page offers
    // that page, and the recipe alone installs it.
    return "";
}

void expect_all_read_and_install(const std::vector<const core::Item*>& items, const char* what)
{
    std::vector<std::string> faults;
    for (const auto* item : items)
        if (auto fault = fault_of(*item); !fault.empty())
            faults.push_back(item->id + ": " + fault);
    EXPECT_TRUE(faults.empty()) << faults.size() << " of the " << what << " fail, first: " << faults.front();
}

TEST(ServedCatalog, EveryListedItemReadsAndInstalls)
{
    std::vector<const core::Item*> items;
    for (const auto& row : served().items())
        items.push_back(&row.item);
    ASSERT_GT(items.size(), 1000U);
    expect_all_read_and_install(items, "listed items");
}

TEST(ServedCatalog, EveryStaffPickReadsItsRepository)
{
    ASSERT_FALSE(served().picks().empty());
    for (const auto& pick : served().picks())
        if (!pick.repo.empty()) {
            const auto* files = files_at(pick.repo, "");
            EXPECT_TRUE(files != nullptr && files->contains("README.md")) << pick.id;
        }
}

// The application's stories and bundles name compiled-in items by id: the
// stand-in serves every one of them.
std::vector<std::string> story_ids()
{
    std::ifstream file(std::string(std::getenv("QUV_SOURCE_DIR")) + "/web/src/collections/storyData.ts");
    std::stringstream text;
    text << file.rdbuf();
    auto source = text.str();
    std::vector<std::string> ids;
    std::regex literal(R"re("((?:skill|mcp):[^"]+)")re");
    for (std::sregex_iterator at(source.begin(), source.end(), literal), end; at != end; ++at)
        ids.push_back((*at)[1].str());
    // const name = (part: string) => `skill:...${part}...`;
    std::regex helper(R"re(const (\w+) = \(\w+: string\) => `([^`$]*)\$\{\w+\}([^`]*)`)re");
    for (std::sregex_iterator at(source.begin(), source.end(), helper), end; at != end; ++at) {
        std::regex call((*at)[1].str() + R"re(\("([^"]+)"\))re");
        for (std::sregex_iterator use(source.begin(), source.end(), call); use != end; ++use)
            ids.push_back((*at)[2].str() + (*use)[1].str() + (*at)[3].str());
    }
    return ids;
}

// An item without an install recipe installs nowhere (the application's
// own catalog gives it none); its page still reads.
TEST(ServedCatalog, EveryStoryItemReadsAndTheInstallableOnesAreListedAndInstall)
{
    auto ids = story_ids();
    ASSERT_GE(ids.size(), 20U);
    auto compiled = core::read_builtin_catalog();
    ASSERT_TRUE(compiled);
    std::vector<const core::Item*> installable;
    for (const auto& id : ids) {
        const core::Item* listed = nullptr;
        for (const auto& row : served().items())
            if (row.item.id == id)
                listed = &row.item;
        const core::Item* known = nullptr;
        for (const auto& item : compiled->items)
            if (item.id == id)
                known = &item;
        ASSERT_NE(known, nullptr) << id << " is not in the compiled-in catalog";
        if (known->install) {
            EXPECT_NE(listed, nullptr) << id << " is not listed";
            installable.push_back(known);
        } else if (!known->repo.empty()) {
            const auto* files = files_at(known->repo, "");
            EXPECT_TRUE(files != nullptr && files->contains("README.md")) << id << " does not read";
        }
    }
    expect_all_read_and_install(installable, "story items");
}

TEST(ServedCatalog, SearchingFindsARegistrySkillAndTheCountsAreTheListing)
{
    httplib::Request request;
    request.params.emplace("q", "1password");
    auto page = served().page(request);
    ASSERT_FALSE(page["items"].empty());
    EXPECT_EQ(page["items"][0]["title"], "1password");
    // A search for a slug finds its item, as a link that names an item by its
    // slug is looked up, also where the name does not hold the slug.
    auto spaced = std::ranges::find_if(
        served().items(), [](const ServedItem& row) { return row.item.name.find(' ') != std::string::npos; });
    ASSERT_NE(spaced, served().items().end());
    httplib::Request by_slug;
    by_slug.params.emplace("q", spaced->slug);
    auto rows = served().page(by_slug)["items"];
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const nlohmann::json& row) { return row["slug"] == spaced->slug; }))
        << spaced->slug << ": " << rows.dump();
    auto counts = served().counts();
    EXPECT_EQ(counts["total"], served().items().size());
    EXPECT_EQ(served().page(httplib::Request())["total"], served().items().size());
    // The skills and the servers are all of it, and every category counts its own.
    std::size_t by_kind = 0;
    for (const char* kind : { "skill", "mcp" }) {
        httplib::Request narrowed;
        narrowed.params.emplace("tur", kind);
        by_kind += served().page(narrowed)["total"].get<std::size_t>();
    }
    EXPECT_EQ(by_kind, served().items().size());
    for (const auto& row : counts["alanlar"]) {
        httplib::Request narrowed;
        narrowed.params.emplace("alan", row["code"].get<std::string>());
        EXPECT_EQ(served().page(narrowed)["total"], row["count"]) << row.dump();
    }
}

} // namespace
} // namespace quv::fake_site
