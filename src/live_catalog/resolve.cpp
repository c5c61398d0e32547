/*
 * Gives a catalog record its install recipe by fetching the item's site page and reading links and
 * embedded JSON from it. LiveCatalog::resolve drives the work: skills try a pinned link in the
 * page, then a registry command, then GitHub, and other types try a remote server command before a
 * local one. The first builder that answers wins, and one whose checks fail answers none so that
 * the next can try. A record that ends without a recipe is still remembered.
 */
#include "live_catalog/resolve.h"

#include <algorithm>
#include <set>
#include <utility>

#include "core/files/path_rules.h"
#include "core/mcp/stdio_command.h"
#include "live_catalog/live_catalog.h"
#include "pin_check/rules.h"
#include "util/http/endpoints.h"
#include "util/text/unicode.h"
#include "util/text/utf8.h"
#include "util/url/url.h"

namespace quv::live_catalog {

namespace {

constexpr std::string_view data_marker = R"(<script type="application/json" id="kur-veri")";
constexpr std::size_t max_links = 60;
constexpr std::size_t max_address_bytes = 2048;

// The first text of an array member of the page data.
std::optional<std::string> first_text(const nlohmann::json& data, const char* key)
{
    // On a JSON value that is not an object, find gives end(), so page data of another shape
    // answers none here instead of throwing.
    auto member = data.find(key);
    if (member == data.end() || !member->is_array() || member->empty() || !(*member)[0].is_string())
        return std::nullopt;
    return (*member)[0].get<std::string>();
}

bool hex_revision(std::string_view text)
{
    // Only a full 40-digit id passes, so a shortened commit id or a branch name such as main is
    // refused.
    return text.size() == 40 && std::ranges::all_of(text, [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && util::text::to_ascii_lower(a) == util::text::to_ascii_lower(b);
}

bool has_white_space(std::string_view text)
{
    return util::text::contains_white_space(text);
}

// Calls `visit` (ref, path) for the SKILL.md links to the repository among
// the first 60 GitHub links of the page, until it answers true.
template<typename Visit> void scan_skill_links(std::string_view html, std::string_view repo, Visit visit)
{
    // The marker ends in a slash, so a link starts at the owner:
    // owner/tools/blob/main/pdf/SKILL.md gives the repository owner/tools, the ref main and the
    // path pdf/SKILL.md.
    const std::string marker = "href=\"" + util::http::Endpoints::compiled_in().github_web + "/";
    std::size_t from = 0;
    // Every marker found uses up one of the 60 turns, whether it matches or not, which bounds the
    // work on a page with many links.
    for (std::size_t seen = 0; seen < max_links; ++seen) {
        auto at = html.find(marker, from);
        if (at == std::string_view::npos)
            return;
        from = at + marker.size();
        auto quote = html.find('"', from);
        if (quote == std::string_view::npos)
            continue;
        std::string_view link = html.substr(from, quote - from);
        auto blob = link.find("/blob/");
        if (blob == std::string_view::npos || !equal_ignoring_ascii_case(link.substr(0, blob), repo))
            continue;
        auto rest = link.substr(blob + 6);
        auto slash = rest.find('/');
        if (slash == std::string_view::npos)
            continue;
        auto path = rest.substr(slash + 1);
        if ((path == "SKILL.md" || path.ends_with("/SKILL.md")) && visit(rest.substr(0, slash), path))
            return;
    }
}

std::string last_component(const std::string& folder)
{
    auto slash = folder.rfind('/');
    return slash == std::string::npos ? folder : folder.substr(slash + 1);
}

} // namespace

std::optional<nlohmann::json> page_data(std::string_view html)
{
    auto marker = html.find(data_marker);
    if (marker == std::string_view::npos)
        return std::nullopt;
    auto after = html.substr(marker + data_marker.size());
    auto close = after.find('>');
    if (close == std::string_view::npos)
        return std::nullopt;
    // What stands between the id and the closing bracket must be empty or start with white space,
    // so text glued to the id's quote is refused. An opening bracket there means other markup
    // began before this tag was closed.
    auto attributes = after.substr(0, close);
    if (attributes.find('<') != std::string_view::npos
        || (!attributes.empty() && util::text::trim_start(attributes).size() == attributes.size()))
        return std::nullopt;
    auto body = after.substr(close + 1);
    auto end = body.find("</script>");
    if (end == std::string_view::npos)
        return std::nullopt;
    // With false as the last argument a syntax error gives a discarded value instead of an
    // exception.
    auto parsed = nlohmann::json::parse(body.substr(0, end), nullptr, false);
    if (parsed.is_discarded())
        return std::nullopt;
    return parsed;
}

std::optional<std::string> folder_name(std::string_view slug)
{
    std::string name = util::text::to_ascii_lower(slug);
    std::ranges::replace(name, '_', '-');
    if (!core::valid_skill_name(name))
        return std::nullopt;
    return name;
}

core::InstallRecipe with_folder(const std::optional<std::string>& folder, core::InstallRecipe recipe)
{
    if (folder)
        recipe["folder"] = *folder;
    return recipe;
}

std::optional<core::InstallRecipe> pinned_skill_recipe(std::string_view html, const core::Item& working)
{
    if (!core::valid_skill_name(working.name) || !valid_repo(working.repo))
        return std::nullopt;
    // taken is the pin that settles the choice, noted holds those in folders with other names. As
    // a set it counts the same file linked twice as one.
    std::set<std::pair<std::string, std::string>> noted;
    std::optional<std::pair<std::string, std::string>> taken;
    scan_skill_links(html, working.repo, [&](std::string_view revision, std::string_view path) {
        if (!hex_revision(revision) || !core::safe_relative(path))
            return false;
        // "/SKILL.md" has 9 characters, so skills/pdf/SKILL.md leaves skills/pdf. At the top of
        // the repository there is no folder to cut, and a dot stands for it.
        std::string folder = path == "SKILL.md" ? "." : std::string(path.substr(0, path.size() - 9));
        std::pair pin { util::text::to_ascii_lower(revision), folder };
        if (folder == "." || last_component(folder) == working.name) {
            taken = std::move(pin);
            return true;
        }
        noted.insert(std::move(pin));
        return false;
    });
    // Without a folder of the right name one lone pin is still accepted, but two different ones
    // leave no way to tell which is the skill.
    if (!taken && noted.size() == 1)
        taken = *noted.begin();
    if (!taken)
        return std::nullopt;
    return core::InstallRecipe {
        { "kind", "skill" },
        { "repo", working.repo },
        { "revision", taken->first },
        { "directory", taken->second },
    };
}

std::vector<std::string> skill_folders(const nlohmann::json& tree)
{
    std::vector<std::string> folders;
    if (!tree.is_array())
        return folders;
    for (const auto& entry : tree) {
        if (!entry.is_object() || entry.value("type", "") != "blob" || !entry.contains("path")
            || !entry["path"].is_string())
            continue;
        if (auto folder = pin_check::skill_directory(entry["path"].get<std::string>()))
            folders.push_back(*folder);
    }
    return folders;
}

std::optional<std::string> closest_skill_folder(
    const std::vector<std::string>& folders, const std::vector<std::string>& wanted, bool truncated)
{
    const std::string* best = nullptr;
    auto depth = [](const std::string& folder) { return std::ranges::count(folder, '/'); };
    for (const auto& folder : folders) {
        auto last = last_component(folder);
        bool named = std::ranges::any_of(
            wanted, [&](const std::string& name) { return equal_ignoring_ascii_case(last, name); });
        // With pdf wanted, tools/pdf beats skills/x/pdf by depth, 1 slash against 2, and a plain
        // pdf beats both with none. On equal depth and length the strict comparisons keep the
        // earlier folder.
        if (named
            && (!best || depth(folder) < depth(*best)
                || (depth(folder) == depth(*best) && folder.size() < best->size())))
            best = &folder;
    }
    if (best)
        return *best;
    // A cut tree may hide the folder that is named like the skill: guessing
    // could install another skill.
    if (truncated)
        return std::nullopt;
    if (std::ranges::find(folders, ".") != folders.end())
        return ".";
    if (folders.size() == 1)
        return folders.front();
    return std::nullopt;
}

std::optional<core::InstallRecipe> github_skill_recipe(std::string_view html, const core::Item& working,
    std::string_view own_name, const std::optional<std::string>& folder, pin_check::Api& github)
{
    if (!core::valid_skill_name(working.name) || !valid_repo(working.repo)
        || !pin_check::valid_repo(working.repo))
        return std::nullopt;
    std::set<std::pair<std::string, std::string>> links;
    scan_skill_links(html, working.repo, [&](std::string_view ref, std::string_view path) {
        links.emplace(ref, path);
        return false;
    });
    std::optional<std::pair<std::string, std::string>> candidate;
    if (links.size() == 1)
        candidate = *links.begin();
    auto get_json = [&](const std::string& path) -> std::optional<nlohmann::json> {
        auto answer = github.get(path);
        if (!answer || answer->status != 200)
            return std::nullopt;
        return pin_check::json_value(answer->body);
    };
    std::string ref;
    if (candidate) {
        ref = candidate->first;
    } else {
        auto repository = get_json("/repos/" + working.repo);
        // Indexing a mutable JSON object with a missing key adds a null, which fails the string
        // test, so an absent branch answers none.
        if (!repository || !repository->is_object() || !(*repository)["default_branch"].is_string())
            return std::nullopt;
        ref = (*repository)["default_branch"].get<std::string>();
    }
    if (!pin_check::valid_ref(ref))
        return std::nullopt;
    // A branch can move, so the recipe takes the commit it points to now. The tree below is read
    // at that same commit, so that folder and revision agree.
    auto commit = get_json("/repos/" + working.repo + "/commits/" + ref);
    if (!commit || !commit->is_object() || !(*commit)["sha"].is_string())
        return std::nullopt;
    std::string sha = util::text::to_ascii_lower((*commit)["sha"].get<std::string>());
    if (!hex_revision(sha))
        return std::nullopt;
    std::optional<std::string> directory;
    if (candidate) {
        directory = pin_check::skill_directory(candidate->second);
    } else {
        auto tree = get_json("/repos/" + working.repo + "/git/trees/" + sha + "?recursive=1");
        if (!tree || !tree->is_object() || !(*tree)["tree"].is_array())
            return std::nullopt;
        // A folder may be named like the item, like its display name or like the repository: the
        // own name "PDF  Tools" is joined to pdf-tools, and owner/my-skill gives my-skill.
        std::vector<std::string> wanted { working.name,
            std::string(working.repo.substr(working.repo.rfind('/') + 1)) };
        std::string joined;
        for (auto word :
            util::text::split_white_space(util::text::to_ascii_lower(util::text::trim(own_name))))
            joined += (joined.empty() ? "" : "-") + std::string(word);
        wanted.insert(wanted.begin() + 1, joined);
        bool truncated = (*tree)["truncated"].is_boolean() && (*tree)["truncated"].get<bool>();
        directory = closest_skill_folder(skill_folders((*tree)["tree"]), wanted, truncated);
    }
    if (!directory)
        return std::nullopt;
    return with_folder(folder,
        core::InstallRecipe { { "kind", "skill" }, { "repo", working.repo }, { "revision", sha },
            { "directory", *directory } });
}

std::optional<core::InstallRecipe> registry_skill_recipe(
    const std::optional<nlohmann::json>& data, core::Item& item)
{
    constexpr std::string_view prefix = "clawhub install @";
    if (!data)
        return std::nullopt;
    auto command = first_text(*data, "openclaw");
    if (!command || !command->starts_with(prefix))
        return std::nullopt;
    auto words = util::text::split_white_space(std::string_view(*command).substr(prefix.size()));
    if (words.empty())
        return std::nullopt;
    auto slash = words[0].find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    // The new source is tried on a copy, because the recipe is built from it and the caller's item
    // must not change when no recipe comes out.
    core::Item copy = item;
    copy.source = util::http::Endpoints::compiled_in().skills_registry + "/"
        + std::string(words[0].substr(0, slash)) + "/skills/" + std::string(words[0].substr(slash + 1));
    auto recipe = core::clawhub_recipe(copy);
    if (recipe)
        item.source = copy.source;
    return recipe;
}

std::optional<core::InstallRecipe> remote_server_recipe(const nlohmann::json& data, std::string_view slug)
{
    constexpr std::string_view codex_prefix = "codex mcp add ";
    // The two texts must agree: the Antigravity one is the bare server address, and the Codex
    // command has to end with exactly that address.
    auto address = first_text(data, "antigravity");
    auto codex = first_text(data, "codex");
    if (!address || !codex)
        return std::nullopt;
    std::string suffix = " --url " + *address;
    // Prefix and suffix can share the space between them: "codex mcp add --url X" has 21
    // characters, but the two need 14 + 8 = 22. Without the size check the length computed below
    // would wrap round.
    if (!codex->starts_with(codex_prefix) || !codex->ends_with(suffix)
        || codex->size() < codex_prefix.size() + suffix.size())
        return std::nullopt;
    std::string_view name = std::string_view(*codex).substr(
        codex_prefix.size(), codex->size() - codex_prefix.size() - suffix.size());
    // The name does not enter the recipe; it only ties the command to this item, as acme fits the
    // slug acme-mcp.
    if (name.empty() || has_white_space(name) || !slug.starts_with(name))
        return std::nullopt;
    if (address->size() > max_address_bytes || address->find_first_of("{}\\") != std::string::npos
        || has_white_space(*address))
        return std::nullopt;
    auto url = util::url::Url::parse(*address);
    // A user, password, port or fragment refuses the address, and so does a host that is an IP
    // address and not a domain name.
    if (!url || url->scheme() != "https" || url->hostname().empty() || !url->username().empty()
        || !url->password().empty() || url->port() || url->fragment()
        || url->host_kind() != util::url::HostKind::Domain)
        return std::nullopt;
    const auto& host = url->hostname();
    if (host.find('.') == std::string::npos)
        return std::nullopt;
    // Names for the local machine or network are refused, as is a trailing dot. A bare localhost
    // has already failed the test for a dot.
    for (std::string_view ending : { ".", ".local", ".internal", ".localhost" })
        if (host.ends_with(ending))
            return std::nullopt;
    return core::InstallRecipe { { "kind", "mcp" },
        { "config", { { "type", "http" }, { "url", url->href() } } } };
}

std::optional<core::InstallRecipe> stdio_server_recipe(const nlohmann::json& data)
{
    auto command = first_text(data, "claude");
    if (!command)
        return std::nullopt;
    // What follows the first free-standing double dash is the program: "claude mcp add x -- npx -y
    // tool" gives the command npx with the arguments -y and tool.
    auto separator = command->find(" -- ");
    if (separator == std::string::npos)
        return std::nullopt;
    auto words = util::text::split_white_space(std::string_view(*command).substr(separator + 4));
    if (words.empty())
        return std::nullopt;
    std::vector<std::string> args(words.begin() + 1, words.end());
    // The rule sees the very words that go into the recipe, so what was checked is what is stored.
    if (!core::stdio_command_allowed(words[0], args))
        return std::nullopt;
    return core::InstallRecipe {
        { "kind", "mcp" },
        { "config", { { "type", "stdio" }, { "command", std::string(words[0]) }, { "args", args } } },
    };
}


Result<core::Item> LiveCatalog::resolve(LiveRecord record)
{
    if (record.item.install)
        return record.item;
    if (!valid_slug(record.slug))
        return fail("Invalid QUV catalog identifier.");
    auto url = QUV_TRY(util::url::Url::parse(m_endpoints.site + "/k/" + record.slug));
    auto html = QUV_TRY(get(url.href(), "text/html", fetched::tool_page));
    QUV_TRY(util::text::validate_utf8(html));
    auto data = page_data(html);
    std::optional<core::InstallRecipe> recipe;
    if (record.item.type == "skill") {
        // folder is set only when the item's name cannot serve as a folder name; the builders then
        // look for the name made from the slug, and a pinned or GitHub recipe carries it. If
        // neither name is valid, working keeps the bad one and only the registry can still give a
        // recipe.
        auto folder = core::valid_skill_name(record.item.name) ? std::nullopt : folder_name(record.slug);
        core::Item working = record.item;
        if (!core::valid_skill_name(working.name) && folder)
            working.name = *folder;
        // The first two builders need only the page already in hand, while GitHub costs further
        // requests and so comes last.
        if (auto pinned = pinned_skill_recipe(html, working))
            recipe = with_folder(folder, std::move(*pinned));
        if (!recipe)
            recipe = registry_skill_recipe(data, record.item);
        if (!recipe)
            if (auto github = pin_check::github_client(m_endpoints))
                recipe = github_skill_recipe(html, working, record.item.name, folder, *github);
    } else if (data) {
        recipe = remote_server_recipe(*data, record.slug);
        if (!recipe)
            recipe = stdio_server_recipe(*data);
    }
    record.item.install = std::move(recipe);
    core::Item answer = record.item;
    remember(std::move(record));
    return answer;
}

} // namespace quv::live_catalog
