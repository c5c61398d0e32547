/*
 * Carries out an install recipe along one of three roads: a skill from a GitHub archive, a skill
 * from the clawhub registry, or an MCP entry in an agent's configuration file. The skill roads
 * check the recipe and the target folder before they download, then extract the files and hand
 * them to stage_skill, which writes and commits them. The MCP road reads the configuration file,
 * notes what the install may create and passes the same read on to change_mcp_entry. All three
 * fill the caller's Installed record on the way, so a failed install can leave it partly filled.
 */
#include <algorithm>

#include "core/archive/clawhub.h"
#include "core/archive/extract.h"
#include "core/archive/fetch_github.h"
#include "core/created/registry.h"
#include "core/files/file_bytes.h"
#include "core/files/path_rules.h"
#include "core/files/path_text.h"
#include "core/install/install_request.h"
#include "core/install/skill_target.h"
#include "core/install/stage_skill.h"
#include "core/mcp/mcp_config.h"
#include "core/transactions/changes.h"
#include "util/crypto/digest.h"

namespace quv::core::install {

namespace {

constexpr const char* writing_skill = "Skill ajan klasörüne kuruluyor";

bool repository_part(std::string_view part)
{
    // The character test alone would let these through: all_of holds for an empty part, and '.' is
    // an allowed character.
    if (part.empty() || part == "." || part == "..")
        return false;
    return std::ranges::all_of(part, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
            || c == '_' || c == '-';
    });
}

bool valid_repository(std::string_view repo)
{
    auto slash = repo.find('/');
    if (slash == std::string_view::npos)
        return false;
    // Only the first slash splits: "a/b/c" gives "a" and "b/c", and the slash left in "b/c" fails
    // the character test. "a/" leaves an empty second part and fails too.
    return repository_part(repo.substr(0, slash)) && repository_part(repo.substr(slash + 1));
}

bool valid_revision(std::string_view revision)
{
    // A full commit id of 40 hex digits names one fixed state of the repository; a branch name or
    // a short id such as "abc1234", with 7, is refused.
    return revision.size() == 40 && std::ranges::all_of(revision, [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

// The folders and the file that the install may create, recorded before it
// changes anything, so that a removal can take them away again.
Status note_created_files(Manager& manager, const Agent& agent, const std::optional<FileBytes>& bytes)
{
    auto state_dir = manager.state_dir();
    // Has to run while the folders are still missing: once they are made, nothing here could tell
    // them from folders the user already had.
    QUV_TRY(created::record_dirs(state_dir, created::missing_dirs(agent.config.parent_path())));
    return created::record_file(state_dir, agent.config,
        bytes ? std::optional<std::string_view>(bytes->view()) : std::optional<std::string_view>());
}

} // namespace

// Answers null when the recipe is no object, lacks the key or holds another type there, so a
// number counts as missing. The pointer reaches into the recipe and is good only while that lives
// unchanged.
const std::string* recipe_text(const InstallRecipe& recipe, const char* key)
{
    if (!recipe.is_object())
        return nullptr;
    auto found = recipe.find(key);
    return found != recipe.end() && found->is_string() ? found->get_ptr<const std::string*>() : nullptr;
}

std::string mcp_entry_key(std::string_view item_id)
{
    // The same item id gives the same key each time: 4 characters of prefix and 16 hex digits, 20
    // in all.
    return "quv-" + util::crypto::sha256_hex(item_id).substr(0, 16);
}

Status install_github_skill(
    Manager& manager, const InstallRequest& request, const Agent& agent, Installed& record)
{
    const auto& recipe = *request.item.install;
    const auto* folder = recipe_text(recipe, "folder");
    // The folder is optional and falls back to the item's name, while repo, revision and directory
    // must be present.
    std::string name = folder ? *folder : request.item.name.str();
    if (!valid_skill_name(name))
        return fail("Skill adı standart dosya düzenine uygun değil.");
    QUV_TRY(safe_relative(name));

    const auto* repo = recipe_text(recipe, "repo");
    if (!repo)
        return fail("Kaynak deposu eksik.");
    if (!valid_repository(*repo))
        return fail("Geçersiz kaynak deposu.");
    const auto* revision = recipe_text(recipe, "revision");
    if (!revision)
        return fail("Sabit sürüm eksik.");
    if (!valid_revision(*revision))
        return fail("Kaynak sürümü doğrulanamadı.");
    const auto* directory = recipe_text(recipe, "directory");
    if (!directory)
        return fail("Skill klasörü eksik.");

    // A taken name ends the install here, before anything is downloaded.
    auto target = QUV_TRY(skill_target(agent, name));
    record.verified = request.verdict;
    auto archive
        = QUV_TRY(fetch_github_archive(request.endpoints, *repo, *revision, progress_sink(request.reporter)));
    auto files = QUV_TRY(extract_skill(archive, *directory));
    report_progress(request.reporter, "write", writing_skill, 0, std::nullopt);
    return stage_skill(manager, agent, record, target, files, *revision, request.replaces);
}

Status install_registry_skill(
    Manager& manager, const InstallRequest& request, const Agent& agent, Installed& record)
{
    const auto& recipe = *request.item.install;
    const auto* owner = recipe_text(recipe, "owner");
    if (!owner)
        return fail("Kaynak sahibi eksik.");
    const auto* slug = recipe_text(recipe, "slug");
    if (!slug)
        return fail("Skill adı eksik.");
    // The expected recipe is derived from the item and compared as a whole, so a single changed or
    // added field ends the install before the download.
    auto expected = clawhub_recipe(request.item);
    if (!expected || *expected != recipe)
        return fail("clawhub kaynağı doğrulanamadı.");

    auto target = QUV_TRY(skill_target(agent, *slug));
    auto sink = progress_sink(request.reporter);
    auto clawhub = QUV_TRY(Clawhub::create(request.endpoints));
    // Version and package come from two requests, so a release in between could pair one version's
    // number with another's bytes; the meta check below sets the package against the version.
    auto version = QUV_TRY(clawhub.latest_version(*owner, *slug, sink));
    auto package = QUV_TRY(clawhub.fetch_package(*owner, *slug, sink));
    QUV_TRY(check_clawhub_meta_version(package.bytes, version));
    // Taken over the package as downloaded and checked against the pins before anything is
    // unpacked. The same digest goes into the record and, when this owner, slug and version have
    // no pin yet, into the store.
    auto digest = util::crypto::sha256_hex(package.bytes);
    auto pin_key = clawhub_pin_key(*owner, *slug, version);
    QUV_TRY(check_clawhub_pin(manager.store().pins, pin_key, digest));
    auto files = QUV_TRY(extract_skill_flat(package.bytes));

    report_progress(request.reporter, "write", writing_skill, 0, std::nullopt);
    record.archive_sha256 = digest;
    // Kept in memory when the commit fails, and saved with the next save.
    manager.store().pins.try_emplace(pin_key, digest);
    // Version "1.2.0" is recorded as "clawhub:1.2.0", which cannot be mistaken for the bare commit
    // id of a GitHub skill.
    return stage_skill(manager, agent, record, target, files, "clawhub:" + version, request.replaces);
}

Status install_mcp_entry(
    Manager& manager, const InstallRequest& request, const Agent& agent, Installed& record)
{
    const auto& recipe = *request.item.install;
    // A recipe without a config hands mcp_config a JSON null, and that call decides whether an
    // entry can be made from it.
    auto config = recipe.is_object() && recipe.contains("config") ? recipe.at("config") : nlohmann::json();
    auto entry = QUV_TRY(mcp_config(agent, config));
    auto key = mcp_entry_key(request.item.id);
    report_progress(
        request.reporter, "write", "MCP ayarı yedekleniyor ve bağlantı ekleniyor", 0, std::nullopt);

    record.path = QUV_TRY(path_text(agent.config));
    record.key = key;
    record.config = entry;
    // One read serves the created-files record and the edit, which also
    // tells whether the file held the MCP map, all under the edit lock: they
    // agree on the file, and a large file is read (and parsed) once.
    auto read = QUV_TRY(transactions::read_for_edit(manager.machine(), agent.config));
    // Must come before the call below, which takes the read away and carries out the edit.
    QUV_TRY(note_created_files(manager, agent, read.bytes));
    return transactions::change_mcp_entry(
        manager, record, agent, Action::install, std::move(read), request.replaces);
}

} // namespace quv::core::install
