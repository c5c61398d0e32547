#include "served_catalog.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include <fmt/format.h>

#include "fakes/archive/zip_builder.h"
#include "util/text/unicode.h"

namespace quv::fake_site {

namespace {

constexpr std::size_t served_skills = 220;
constexpr std::size_t served_servers = 80;
// So that the served skills come from many repositories, not a few big ones.
constexpr std::size_t skills_per_repository = 12;
constexpr std::size_t page_size = 24;
constexpr std::size_t served_registry_entries = 24;
constexpr std::size_t suggestions_per_phrase = 3;
constexpr std::string_view skills_pages = "https://clawhub.ai/";
constexpr std::string_view server_pages = "https://registry.modelcontextprotocol.io/v0.1/servers/";

std::string text_of(const nlohmann::json& recipe, const char* key)
{
    auto found = recipe.find(key);
    return found != recipe.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string folder_of(const core::Item& item)
{
    auto folder = item.install ? text_of(*item.install, "directory") : std::string();
    while (!folder.empty() && folder.front() == '/')
        folder.erase(folder.begin());
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder;
}

bool installs_from_github(const core::Item& item, const char* kind)
{
    return !item.repo.empty() && item.install && text_of(*item.install, "kind") == kind
        && (std::string_view(kind) != "skill" || !text_of(*item.install, "revision").empty());
}

// Counters that differ from item to item and stay the same from run to run.
void add_usage(core::Item& item)
{
    auto seed = std::strtoull(fakes::object_name(item.id).substr(0, 12).c_str(), nullptr, 16);
    std::uint64_t installs = 3 + seed % 1200;
    item.stars = 20 + (seed >> 12) % 5000;
    item.stats = core::UsageStats { .downloads = installs * 2 + seed % 50,
        .installs = installs,
        .uninstalls = installs / 20,
        .liked = installs / 10,
        .disliked = seed % 4 };
}

std::string slug_of(const std::string& name, std::set<std::string>& taken)
{
    std::string slug;
    for (char c : util::text::to_ascii_lower(name)) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (plain)
            slug += c;
        else if (!slug.empty() && slug.back() != '-')
            slug += '-';
    }
    while (!slug.empty() && slug.back() == '-')
        slug.pop_back();
    slug = slug.substr(0, 60);
    if (slug.empty())
        slug = "item";
    std::string chosen = slug;
    for (int n = 2; !taken.insert(chosen).second; ++n)
        chosen = fmt::format("{}-{}", slug, n);
    return chosen;
}

nlohmann::json stats_json(const core::UsageStats& stats)
{
    return { { "downloads", *stats.downloads }, { "installs", *stats.installs },
        { "uninstalls", *stats.uninstalls }, { "liked", *stats.liked }, { "disliked", *stats.disliked } };
}

nlohmann::json row_of(const ServedItem& served)
{
    const auto& item = served.item;
    return { { "slug", served.slug }, { "type", item.type }, { "title", item.name },
        { "description", item.description }, { "category", item.category }, { "repo", item.repo },
        { "stars", *item.stars }, { "stats", stats_json(*item.stats) } };
}

bool holds(const core::Item& item, const std::string& search)
{
    auto lower = util::text::to_ascii_lower(search);
    return lower.empty()
        || util::text::to_ascii_lower(item.name + " " + item.description + " " + item.repo).find(lower)
        != std::string::npos;
}

bool matches(const ServedItem& served, const httplib::Request& request)
{
    const auto& item = served.item;
    if (request.has_param("tur") && item.type != request.get_param_value("tur"))
        return false;
    if (request.has_param("alan") && item.category != request.get_param_value("alan"))
        return false;
    return holds(item, request.get_param_value("q"));
}

std::string skill_file(const core::Item& item)
{
    return fmt::format("---\nname: {}\ndescription: {}\n---\n\n# {}\n\n{}\n\nSee reference.md for the details.\n",
        item.name, item.description, item.name, item.description);
}

std::string readme_of(const std::string& repo, const std::vector<const core::Item*>& items)
{
    std::string text = fmt::format("# {}\n\nA collection published on GitHub.\n", repo);
    if (!items.empty())
        text += "\n## Contents\n\n";
    for (const auto* item : items)
        text += fmt::format("- **{}**: {}\n", item->name, item->description);
    return text;
}

} // namespace

ServedCatalog ServedCatalog::choose(const core::Catalog& catalog, std::vector<core::Item> picks)
{
    ServedCatalog served;
    served.m_picks = std::move(picks);
    std::map<std::string, std::size_t> per_repository;
    std::set<std::string> slugs;
    std::size_t skills = 0;
    std::size_t servers = 0;
    std::size_t registry_skills = 0;
    std::size_t registry_servers = 0;
    for (const auto& item : catalog.items) {
        if (item.source.starts_with(skills_pages) && registry_skills < served_registry_entries) {
            ++registry_skills;
            served.m_registry_items.push_back(item);
        } else if (item.source.starts_with(server_pages) && registry_servers < served_registry_entries) {
            ++registry_servers;
            served.m_registry_items.push_back(item);
        }
        bool skill = installs_from_github(item, "skill") && skills < served_skills
            && per_repository[item.repo] < skills_per_repository;
        bool server = installs_from_github(item, "mcp") && servers < served_servers;
        if (!skill && !server)
            continue;
        (skill ? skills : servers) += 1;
        per_repository[item.repo] += 1;
        ServedItem row { item, slug_of(item.name, slugs) };
        add_usage(row.item);
        served.m_items.push_back(std::move(row));
    }
    return served;
}

nlohmann::json ServedCatalog::page(const httplib::Request& request) const
{
    std::vector<const ServedItem*> found;
    for (const auto& served : m_items)
        if (matches(served, request))
            found.push_back(&served);
    auto sort = request.get_param_value("sira");
    std::stable_sort(found.begin(), found.end(), [&](const ServedItem* a, const ServedItem* b) {
        if (sort == "yildiz")
            return *a->item.stars > *b->item.stars;
        if (sort == "ad")
            return util::text::to_ascii_lower(a->item.name) < util::text::to_ascii_lower(b->item.name);
        return *a->item.stats->installs > *b->item.stats->installs;
    });
    std::size_t number = std::max(1, std::atoi(request.get_param_value("sayfa").c_str()));
    auto items = nlohmann::json::array();
    for (std::size_t at = (number - 1) * page_size; at < found.size() && items.size() < page_size; ++at)
        items.push_back(row_of(*found[at]));
    return { { "page", number }, { "more", number * page_size < found.size() }, { "total", found.size() },
        { "items", items } };
}

nlohmann::json ServedCatalog::suggestions(const std::string& phrase, const std::string& type) const
{
    auto rows = nlohmann::json::array();
    for (const auto& served : m_items) {
        if (rows.size() == suggestions_per_phrase)
            break;
        if ((type == "any" || served.item.type == type) && !phrase.empty() && holds(served.item, phrase)) {
            auto row = row_of(served);
            row["power"] = 50 + *served.item.stars % 50;
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

nlohmann::json ServedCatalog::counts() const
{
    std::map<std::string, std::size_t> by_category;
    for (const auto& served : m_items)
        if (!served.item.category.empty())
            ++by_category[served.item.category];
    auto rows = nlohmann::json::array();
    for (const auto& [code, count] : by_category)
        rows.push_back({ { "code", code }, { "count", count } });
    return { { "total", m_items.size() }, { "alanlar", rows } };
}

void ServedCatalog::serve(fakes::FakeSite& site) const
{
    site.serve_catalog([this](const httplib::Request& request) { return page(request); });
    site.serve_counts(counts());
    for (const auto& served : m_items) {
        const auto& item = served.item;
        std::string link;
        if (item.type == "skill")
            link = fmt::format("<p><a href=\"https://github.com/{}/blob/{}/{}/SKILL.md\">SKILL.md</a></p>",
                item.repo, text_of(*item.install, "revision"), folder_of(item));
        site.server().serve("/k/" + served.slug, 200,
            fmt::format("<!doctype html><title>{}</title><h1>{}</h1><p>{}</p>{}", item.name, item.name,
                item.description, link),
            "text/html");
    }
}

void ServedCatalog::publish_sources(fakes::GitHubRepositories& github) const
{
    std::map<std::string, std::vector<const core::Item*>> by_repository;
    for (const auto& served : m_items)
        by_repository[served.item.repo].push_back(&served.item);
    for (const auto& [repo, items] : by_repository) {
        std::map<std::string, std::map<std::string, std::string>> revisions;
        for (const auto* item : items) {
            auto revision = text_of(*item->install, "revision");
            if (revision.empty())
                revision = fakes::object_name(repo);
            auto& files = revisions[revision];
            if (item->type == "skill") {
                auto folder = folder_of(*item);
                auto prefix = folder.empty() ? std::string() : folder + "/";
                files[prefix + "SKILL.md"] = skill_file(*item);
                files[prefix + "reference.md"] = fmt::format("# {} reference\n\nUsage notes.\n", item->name);
            }
        }
        for (auto& [revision, files] : revisions) {
            files["README.md"] = readme_of(repo, items);
            github.add_files(repo, revision, files, items.front()->description);
        }
    }
    // The staff picks read their repositories at the head of the default branch.
    for (const auto& pick : m_picks)
        if (!pick.repo.empty() && !by_repository.contains(pick.repo))
            github.add_files(pick.repo, fakes::object_name(pick.repo),
                { { "README.md", readme_of(pick.repo, { &pick }) } }, pick.description);
}

void ServedCatalog::publish_registry_entries(
    fakes::FakeSkillsRegistry& skills, fakes::FakeMcpRegistry& servers) const
{
    for (const auto& item : m_registry_items) {
        if (item.source.starts_with(skills_pages)) {
            // "https://clawhub.ai/<owner>/skills/<slug>"
            auto rest = item.source.substr(skills_pages.size());
            auto owner = rest.substr(0, rest.find('/'));
            auto slug = rest.substr(rest.rfind('/') + 1);
            auto package = fakes::ZipBuilder().file("SKILL.md", skill_file(item)).build();
            skills.publish(owner, slug, fakes::FakeSkillsRegistry::entry_json(item.name, owner), package);
            continue;
        }
        std::vector<fakes::FakeMcpRegistry::Remote> remotes;
        if (item.install && item.install->contains("config")) {
            const auto& config = (*item.install)["config"];
            remotes.push_back({ text_of(config, "type") == "sse" ? "sse" : "streamable-http", text_of(config, "url") });
        }
        servers.publish(item.source.substr(server_pages.size()),
            fakes::FakeMcpRegistry::server_json(item.id.substr(4), item.name, remotes));
    }
}

} // namespace quv::fake_site
