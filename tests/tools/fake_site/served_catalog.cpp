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

constexpr std::size_t page_size = 24;
constexpr std::size_t suggestions_per_phrase = 3;
// An item whose source starts with this is described by a registry entry, and what follows the
// prefix becomes the key in `m_server_entries`.
constexpr std::string_view server_pages = "https://registry.modelcontextprotocol.io/v0.1/servers/";

// A missing key, a value that is not a string and a recipe that is not an object all give an empty
// string, so callers test only for empty.
std::string text_of(const nlohmann::json& recipe, const char* key)
{
    auto found = recipe.find(key);
    return found != recipe.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Strips slashes at both ends, so "/skills/pdf/" gives "skills/pdf" and "/" gives the empty
// string, which stands for the repository's root. Callers add the one slash they need before a
// file name.
std::string folder_of(const core::Item& item)
{
    auto folder = item.install ? text_of(*item.install, "directory") : std::string();
    while (!folder.empty() && folder.front() == '/')
        folder.erase(folder.begin());
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// Guards the code that dereferences `install`. A JSON null or any other value that is not an
// object counts as no recipe.
bool has_recipe(const core::Item& item)
{
    return item.install && item.install->is_object();
}

// Dereferences `install`, so call it only for an item that passed `has_recipe`, as every served
// item has.
bool from_skills_registry(const core::Item& item)
{
    return text_of(*item.install, "provider") == "clawhub";
}

// The head revision the stand-in gives a repository that no item pins.
std::string head_of(const std::string& repo)
{
    return fakes::object_name(repo);
}

// Counters that differ from item to item and stay the same from run to run.
void add_usage(core::Item& item)
{
    // Twelve hex digits are at most 48 bits, so the number fits. A seed of 5000 gives 3 + 200 =
    // 203 installs, 20 + 1 = 21 stars, 406 downloads, 10 uninstalls, 20 likes and no dislikes.
    auto seed = std::strtoull(fakes::object_name(item.id).substr(0, 12).c_str(), nullptr, 16);
    std::uint64_t installs = 3 + seed % 1200;
    // The shift drops the low 12 bits, so that the order by stars is not simply the order by
    // installs.
    item.stars = 20 + (seed >> 12) % 5000;
    item.stats = core::UsageStats { .downloads = installs * 2 + seed % 50,
        .installs = installs,
        .uninstalls = installs / 20,
        .liked = installs / 10,
        .disliked = seed % 4 };
}

// Each run of other characters becomes one hyphen, and none is kept at the start: "My  Tool (v2)"
// gives "my-tool-v2". A second item of that name gets "my-tool-v2-2", so slugs depend on the order
// of the calls.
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
    // The cut comes before the numbering, so a numbered slug can be longer than 60 characters.
    slug = slug.substr(0, 60);
    // A name without ASCII letters or digits leaves nothing, and the item page's route needs at
    // least one character.
    if (slug.empty())
        slug = "item";
    // `insert` reports whether the slug was free and reserves it in the same step, so the loop
    // ends with a slug that is already recorded in `taken`.
    std::string chosen = slug;
    for (int n = 2; !taken.insert(chosen).second; ++n)
        chosen = fmt::format("{}-{}", slug, n);
    return chosen;
}

// All five counters must be set; `add_usage` sets them for every served row.
nlohmann::json stats_json(const core::UsageStats& stats)
{
    return { { "downloads", *stats.downloads }, { "installs", *stats.installs },
        { "uninstalls", *stats.uninstalls }, { "liked", *stats.liked }, { "disliked", *stats.disliked } };
}

// The one row format that the listing, the suggestions and the skill descriptions share, so a
// change here reaches all three.
nlohmann::json row_of(const ServedItem& served)
{
    const auto& item = served.item;
    return { { "slug", served.slug }, { "type", item.type }, { "title", item.name },
        { "description", item.description }, { "category", item.category }, { "repo", item.repo },
        { "stars", *item.stars }, { "stats", stats_json(*item.stats) } };
}

// The fields are joined by spaces, so a phrase can run from one into the next: "pdf tools" finds
// the name "PDF" with the description "Tools". An empty search holds for every item.
bool holds(const core::Item& item, const std::string& search)
{
    auto lower = util::text::to_ascii_lower(search);
    return lower.empty()
        || util::text::to_ascii_lower(item.name + " " + item.description + " " + item.repo).find(lower)
        != std::string::npos;
}

// The site's search holds an item's name, description and repository, and
// finds an item by its slug, which is how the application looks up an item
// a link names.
bool matches(const ServedItem& served, const httplib::Request& request)
{
    const auto& item = served.item;
    // A filter that is present but empty still compares, and then keeps only items whose type is
    // empty; the category filter works alike.
    if (request.has_param("tur") && item.type != request.get_param_value("tur"))
        return false;
    if (request.has_param("alan") && item.category != request.get_param_value("alan"))
        return false;
    auto search = request.get_param_value("q");
    // The slug must equal the search exactly, including case, unlike the text fields.
    return holds(item, search) || search == served.slug;
}

// A skill's files, wherever it is published (its GitHub folder, its
// registry package): the SKILL.md and the reference.md that it points to.
std::map<std::string, std::string> skill_files(const core::Item& item)
{
    return {
        { "SKILL.md",
            fmt::format("---\nname: {}\ndescription: {}\n---\n\n# {}\n\n{}\n\nSee reference.md for the details.\n",
                item.name, item.description, item.name, item.description) },
        { "reference.md", fmt::format("# {} reference\n\nUsage notes.\n", item.name) },
    };
}

// A README that lists what the repository holds, one line per item.
std::string readme_start(const std::string& repo)
{
    return fmt::format("# {}\n\nA collection published on GitHub.\n\n## Contents\n\n", repo);
}

// Ends with a line break, so lines can be appended one after another to what `readme_start`
// returns.
std::string readme_line(const core::Item& item)
{
    return fmt::format("- **{}**: {}\n", item.name, item.description);
}

} // namespace

ServedCatalog ServedCatalog::choose(const core::Catalog& catalog, std::vector<core::Item> picks)
{
    ServedCatalog served;
    served.m_picks = std::move(picks);
    std::set<std::string> slugs;
    for (const auto& item : catalog.items) {
        if (!has_recipe(item)) {
            // Not listed, since it cannot be installed; but the application
            // shows some of them (in its stories), so their pages read.
            served.add_repository(item);
            continue;
        }
        // The row holds a copy, so the counters never reach the caller's catalog.
        ServedItem row { item, slug_of(item.name, slugs) };
        // Must run before `add_source`, which copies the stars and counters into a skill package's
        // figures.
        add_usage(row.item);
        // The size before the push is the index the row is about to get. An index stays right when
        // the vector grows, where a pointer would not.
        served.m_by_slug.emplace(row.slug, served.m_items.size());
        served.add_source(row.item);
        served.m_items.push_back(std::move(row));
    }
    // The staff picks read their repositories at the head of the default branch.
    for (const auto& pick : served.m_picks)
        if (!pick.repo.empty() && !served.m_repositories.contains(pick.repo)) {
            // Reached only when neither a catalog item nor an earlier pick has brought the
            // repository in, so existing heads and files stay untouched.
            auto& repository = served.m_repositories[pick.repo];
            repository.head = head_of(pick.repo);
            repository.description = pick.description;
            repository.revisions[repository.head]["README.md"] = readme_start(pick.repo) + readme_line(pick);
        }
    return served;
}

// Picks the place an item is read from. A skill of the skills registry becomes a package and gets
// no repository; everything else goes on to `add_repository`, which decides by the source address.
void ServedCatalog::add_source(const core::Item& item)
{
    const auto& recipe = *item.install;
    if (item.type == "skill" && from_skills_registry(item)) {
        m_skill_packages[{ text_of(recipe, "owner"), text_of(recipe, "slug") }] = { item.name, item.description,
            skill_files(item),
            { .downloads = *item.stats->downloads, .installs = item.stats->installs, .stars = *item.stars } };
        return;
    }
    // Such an item gets an entry only: its source is not on GitHub, so the call to
    // `add_repository` below returns at once.
    if (item.source.starts_with(server_pages)) {
        std::vector<fakes::FakeMcpRegistry::Remote> remotes;
        if (recipe.contains("config")) {
            const auto& config = recipe["config"];
            remotes.push_back({ text_of(config, "type") == "sse" ? "sse" : "streamable-http", text_of(config, "url") });
        }
        // `substr(4)` drops a prefix as long as "mcp:", so the id must have at least four
        // characters.
        m_server_entries[item.source.substr(server_pages.size())]
            = fakes::FakeMcpRegistry::server_json(item.id.substr(4), item.name, remotes);
    }
    add_repository(item);
}

void ServedCatalog::add_repository(const core::Item& item)
{
    if (item.repo.empty() || !item.source.starts_with("https://github.com/"))
        return;
    // The first item of a repository decides its head: its pinned revision, or the name from
    // `head_of` if it pins none. After a first pin "a", an item pinned to "b" adds a second
    // revision and an unpinned one joins "a".
    auto& repository = m_repositories[item.repo];
    auto revision = has_recipe(item) ? text_of(*item.install, "revision") : std::string();
    if (repository.head.empty() && revision.empty())
        repository.head = head_of(item.repo);
    if (revision.empty())
        revision = repository.head;
    if (repository.head.empty()) {
        repository.head = revision;
        repository.description = item.description;
    }
    auto& files = repository.revisions[revision];
    if (item.type == "skill" && has_recipe(item)) {
        auto folder = folder_of(item);
        // The prefix brings its own slash, so a skill at the root is stored as "SKILL.md" and not
        // "/SKILL.md".
        auto prefix = folder.empty() ? std::string() : folder + "/";
        for (auto& [name, bytes] : skill_files(item))
            files[prefix + name] = std::move(bytes);
    }
    // The README lists what the repository holds; every revision has one.
    auto& readme = files["README.md"];
    // Indexing has just created an empty README if this revision had none, so the heading is
    // written once and later items only add their line.
    if (readme.empty())
        readme = readme_start(item.repo);
    readme += readme_line(item);
}

nlohmann::json ServedCatalog::page(const httplib::Request& request) const
{
    std::vector<const ServedItem*> found;
    for (const auto& served : m_items)
        if (matches(served, request))
            found.push_back(&served);
    auto sort = request.get_param_value("sira");
    // Rows that tie keep catalog order, so the same query always cuts into the same pages. A
    // missing or unknown sort key ranks by installs.
    std::stable_sort(found.begin(), found.end(), [&](const ServedItem* a, const ServedItem* b) {
        if (sort == "yildiz")
            return *a->item.stars > *b->item.stars;
        if (sort == "ad")
            return util::text::to_ascii_lower(a->item.name) < util::text::to_ascii_lower(b->item.name);
        return *a->item.stats->installs > *b->item.stats->installs;
    });
    // `atoi` gives 0 for a missing or non-numeric value. Raising it to 1 also keeps a negative
    // number from wrapping round in the unsigned arithmetic below.
    std::size_t number = std::max(1, std::atoi(request.get_param_value("sayfa").c_str()));
    auto items = nlohmann::json::array();
    // With 50 matches, page 3 starts at 48 and holds two rows, and 72 < 50 is false, so there are
    // no more. A page past the end is empty but still reports the total.
    for (std::size_t at = (number - 1) * page_size; at < found.size() && items.size() < page_size; ++at)
        items.push_back(row_of(*found[at]));
    return { { "page", number }, { "more", number * page_size < found.size() }, { "total", found.size() },
        { "items", items } };
}

// Takes the first matches in catalog order and does not sort them by score. An empty phrase
// suggests nothing, although `holds` would accept it for every item.
nlohmann::json ServedCatalog::suggestions(const std::string& phrase, const std::string& type) const
{
    auto rows = nlohmann::json::array();
    for (const auto& served : m_items) {
        if (rows.size() == suggestions_per_phrase)
            break;
        if ((type == "any" || served.item.type == type) && !phrase.empty() && holds(served.item, phrase)) {
            auto row = row_of(served);
            // Lies between 50 and 99: 137 stars give 50 + 37 = 87.
            row["power"] = 50 + *served.item.stars % 50;
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

// Items without a category count in the total but get no row, so the rows can add up to less than
// the total.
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

std::string ServedCatalog::item_page(const ServedItem& served) const
{
    const auto& item = served.item;
    const auto& recipe = *item.install;
    std::string body;
    // What the site's page carries for resolution: the pinned SKILL.md link
    // of a GitHub skill, the agents' install commands of anything else.
    nlohmann::json data = nlohmann::json::object();
    if (item.type == "skill" && from_skills_registry(item)) {
        // The inner braces make the value an array with one command, the same form the other
        // agents' entries take.
        data["openclaw"] = { fmt::format("clawhub install @{}/{}", text_of(recipe, "owner"), text_of(recipe, "slug")) };
    } else if (item.type == "skill") {
        auto folder = folder_of(item);
        body = fmt::format("<p><a href=\"https://github.com/{}/blob/{}/{}SKILL.md\">SKILL.md</a></p>", item.repo,
            text_of(recipe, "revision"), folder.empty() ? std::string() : folder + "/");
    } else if (auto url = recipe.contains("config") ? text_of(recipe["config"], "url") : std::string(); !url.empty()) {
        data["codex"] = { fmt::format("codex mcp add {} --url {}", served.slug, url) };
        data["antigravity"] = { url };
    }
    // A GitHub skill, or a server without an address, leaves `data` empty and its page has no
    // script element.
    if (!data.empty())
        body += fmt::format("<script type=\"application/json\" id=\"kur-veri\">{}</script>", data.dump());
    return fmt::format("<!doctype html><title>{}</title><h1>{}</h1><p>{}</p>{}", item.name, item.name,
        item.description, body);
}

void ServedCatalog::serve(fakes::FakeSite& site) const
{
    site.serve_catalog([this](const httplib::Request& request) { return page(request); });
    // Computed once here, whereas the listing is worked out anew for each request.
    site.serve_counts(counts());
    site.describe_skills([this](const std::string& slug) {
        auto found = m_by_slug.find(slug);
        // An unknown slug answers JSON null.
        return found == m_by_slug.end() ? nlohmann::json() : row_of(m_items[found->second]);
    });
    // One route for every item page: thousands of routes of their own would
    // each be matched in turn.
    site.server().routes().Get(R"(/k/([A-Za-z0-9_-]+))", [this](const httplib::Request& request, httplib::Response& response) {
        // Match 1 is the slug without "/k/". The pattern also lets through capitals and
        // underscores, which `slug_of` never produces, so those end in the 404.
        auto found = m_by_slug.find(request.matches[1].str());
        if (found == m_by_slug.end()) {
            response.status = 404;
            response.set_content("Not found", "text/plain");
            return;
        }
        response.set_content(item_page(m_items[found->second]), "text/html");
    });
}

void ServedCatalog::publish_sources(fakes::GitHubRepositories& github) const
{
    for (const auto& [repo, repository] : m_repositories) {
        // `at` relies on the head being one of the revisions, which holds because files are stored
        // under it whenever a head is set. The loop then adds every revision, the head among them,
        // without the description.
        github.add_files(repo, repository.head, repository.revisions.at(repository.head), repository.description);
        for (const auto& [revision, files] : repository.revisions)
            github.add_files(repo, revision, files);
    }
}

void ServedCatalog::publish_registry_entries(
    fakes::FakeSkillsRegistry& skills, fakes::FakeMcpRegistry& servers) const
{
    // The key is (owner, slug). `skill_files` puts a SKILL.md into every package, which the `at`
    // below depends on.
    for (const auto& [key, package] : m_skill_packages) {
        fakes::ZipBuilder zip;
        for (const auto& [path, bytes] : package.files)
            zip.file(path, bytes);
        skills.publish(key.first, key.second,
            fakes::FakeSkillsRegistry::entry_json(
                package.name, key.first, package.summary, package.files.at("SKILL.md"), package.figures),
            zip.build());
    }
    for (const auto& [rest, entry] : m_server_entries)
        servers.publish(rest, entry);
}

} // namespace quv::fake_site
