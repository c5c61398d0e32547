/*
 * Reads one section of a catalog item's source and answers it as an Envelope. A registry entry
 * takes a short path of its own; a GitHub section first has its repository name, source page,
 * folder and revision checked, in that order, before a request is made. What passed is bundled in
 * a Repository and handed to the function for that section. Those functions fetch through the
 * cached Source and, apart from the history, replace the raw answer with a smaller record.
 */
#include "source/reader/read.h"

#include <string>
#include <utility>
#include <vector>

#include "source/cache/source.h"
#include "source/reader/addresses.h"
#include "source/reader/external.h"
#include "source/reader/file_preview.h"
#include "source/reader/json_access.h"
#include "source/reader/paths.h"
#include "source/reader/tree_path.h"

namespace quv::source {

namespace {

using util::json::Ordered;

// At 20 entries a page this reaches 10,000 entries back.
constexpr std::uint32_t last_history_page = 500;

// What every GitHub section knows once the item has passed its checks.
struct Repository {
    // The references borrow from the arguments and locals of read(), so a Repository must not
    // outlive that call. It is filled as an aggregate, which ties the order of the fields to the
    // initializer there.
    const Source& reader;
    const std::string& api;
    const std::string& repo;
    const std::string& root;
    std::optional<std::string> pin;
    const SourceRequest& request;

    Result<Envelope> get(
        std::string_view suffix, const std::vector<std::pair<const char*, std::string>>& query = {}) const
    {
        auto url = QUV_TRY(repo_url(api, repo, suffix));
        for (const auto& [name, value] : query)
            url.append_query_pair(name, value);
        return reader.get(url);
    }
};

// Swaps the payload and keeps the fetch time, stale flag and warning of the answer it came from.
// The new data is usually drawn from the old, so callers finish building it before they move the
// envelope in.
Envelope with_data(Envelope envelope, Ordered data)
{
    envelope.data = std::move(data);
    return envelope;
}

Result<Envelope> read_external(const SourcePlaces& places, const core::Item& item, bool refresh)
{
    auto entry = QUV_TRY(external_url(item, places.endpoints));
    auto registry = util::url::Url::parse(places.endpoints.skills_registry);
    // An entry on the registry's own origin is normalized as "clawhub", another one as "registry".
    // A registry address that does not parse is no failure here; the entry then counts as
    // "registry".
    auto kind = registry && entry.origin() == registry->origin() ? "clawhub" : "registry";
    auto reader = QUV_TRY(Source::create(places.cache_base, refresh, places.endpoints, places.clock));
    auto envelope = QUV_TRY(reader.get(entry));
    envelope.data = normalize_external(kind, envelope.data);
    return envelope;
}

Status check_source_page(const core::Item& item, const util::http::Endpoints& endpoints)
{
    auto page = util::url::Url::parse(item.source);
    if (!page)
        return fail("Geçersiz kaynak adresi.");
    auto web = util::url::Url::parse(endpoints.github_web);
    // Comparing origins instead of searching the text for a host name keeps out addresses that
    // merely contain it. A user name or password in the address is refused even when the origin
    // matches.
    if (page->scheme() != "https" || !web || page->origin() != web->origin() || !page->username().empty()
        || !page->password().empty())
        return fail("Bu kaynağın GitHub içeriği desteklenmiyor. Yayıncı sayfasını açabilirsin.");
    return {};
}

Result<Envelope> read_overview(const Repository& repository)
{
    auto about = QUV_TRY(repository.get(""));
    // The fields are copied out before `about` is moved from or goes out of use. "revision" starts
    // as null and is filled below, from the pin or from the newest commit.
    Ordered record {
        { "repo", repository.repo },
        { "root", repository.root },
        { "revision", nullptr },
        { "pinned", repository.pin.has_value() },
        { "description", copy_at(about.data, { "description" }) },
        { "defaultBranch", copy_at(about.data, { "default_branch" }) },
        { "license", copy_at(about.data, { "license", "spdx_id" }) },
        { "url", copy_at(about.data, { "html_url" }) },
    };
    // With a pin the default branch does not matter, so the second request is saved and a
    // repository without a readable branch still answers.
    if (repository.pin) {
        record["revision"] = *repository.pin;
        return with_data(std::move(about), std::move(record));
    }
    auto branch = text_at(about.data, { "default_branch" });
    if (!branch)
        return fail("Varsayılan dal bulunamadı.");
    // GitHub lists commits newest first, so a page of one entry is the head of the branch.
    auto head = QUV_TRY(repository.get("commits", { { "sha", *branch }, { "per_page", "1" } }));
    // Indexing is guarded because an empty or non-array answer has no first element; both end in
    // the failure text below.
    const auto* first = head.data.is_array() && !head.data.empty() ? &head.data[0] : nullptr;
    auto revision = first ? text_at(*first, { "sha" }) : std::nullopt;
    if (!revision)
        return fail("Depoda okunabilir commit bulunamadı.");
    record["revision"] = *revision;
    // Two answers become one: it is stale if either was, the warning of the commit request wins
    // over the other, and the time is that of the repository request.
    return Envelope { std::move(record), about.fetched_at, about.stale || head.stale,
        head.warning ? head.warning : about.warning };
}

Result<Envelope> read_history(const Repository& repository)
{
    const auto& request = repository.request;
    // SourceRequest starts with page 0, so a caller that leaves the page unset fails here.
    if (request.page < 1 || request.page > last_history_page)
        return fail("Geçersiz geçmiş sayfası.");
    // Page 3, for example, asks for entries 41 to 60.
    std::vector<std::pair<const char*, std::string>> query { { "per_page", "20" },
        { "page", std::to_string(request.page) } };
    // Commits of the skill folder only; no branch or revision is sent, so
    // the history is the default branch's.
    if (request.section == "commits" && !repository.root.empty())
        query.emplace_back("path", repository.root);
    // The section name itself is the last part of the address. That holds only because read()
    // calls this for "commits" and "releases" alone.
    auto history = QUV_TRY(repository.get(request.section, query));
    if (!history.data.is_array())
        return fail("Geçmiş yanıtı okunamadı.");
    return history;
}

Result<Envelope> read_readme(const Repository& repository)
{
    // GitHub chooses which file is the README, so its path is known only from this answer. It
    // belongs to the repository and may lie outside the skill folder.
    auto readme = QUV_TRY(repository.get("readme", { { "ref", repository.request.revision } }));
    auto path = text_at(readme.data, { "path" });
    if (!path)
        return fail("README yolu bulunamadı.");
    // The walk comes before the preview is built, so a README that is a symbolic link fails
    // instead of being shown.
    QUV_TRY(check_tree_path(
        repository.reader, repository.api, repository.repo, *path, repository.request.revision));
    auto preview = QUV_TRY(file_preview(readme.data));
    return with_data(std::move(readme), std::move(preview));
}

Ordered listing_entry(const Ordered& element)
{
    return Ordered {
        { "name", copy_at(element, { "name" }) },
        { "path", copy_at(element, { "path" }) },
        { "type", copy_at(element, { "type" }) },
        { "size", copy_at(element, { "size" }) },
        { "url", copy_at(element, { "html_url" }) },
    };
}

Result<Envelope> read_folder_or_file(const Repository& repository)
{
    const auto& request = repository.request;
    // The path has passed valid_path in read(), so it holds no ".." segment that could climb out
    // of the folder after this check.
    if (!inside_folder(repository.root, request.path))
        return fail("Dosya skill klasörünün dışında.");
    auto url = QUV_TRY(contents_url(repository.api, repository.repo, request.path, request.revision));
    if (request.section == "file") {
        // Checked before the contents are requested: a link or submodule on the way ends the call
        // here.
        QUV_TRY(check_tree_path(
            repository.reader, repository.api, repository.repo, request.path, request.revision));
        auto contents = QUV_TRY(repository.reader.get(url));
        auto preview = QUV_TRY(file_preview(contents.data));
        return with_data(std::move(contents), std::move(preview));
    }
    auto listing = QUV_TRY(repository.reader.get(url));
    // GitHub answers an object, not an array, when the path names a file.
    if (!listing.data.is_array())
        return fail("Bu yol bir klasör değil.");
    Ordered entries = Ordered::array();
    for (const auto& element : listing.data) {
        auto path = text_at(element, { "path" });
        // An entry with a missing, malformed or outside path is left out; the rest of the listing
        // still answers.
        if (path && valid_path(*path) && inside_folder(repository.root, *path))
            entries.push_back(listing_entry(element));
    }
    return with_data(std::move(listing), std::move(entries));
}

} // namespace

Result<Envelope> read(const SourcePlaces& places, const core::Item& item, const SourceRequest& request)
{
    // Comes before the repository checks, since a registry item need not name a GitHub repository.
    if (request.section == "external")
        return read_external(places, item, request.refresh);
    if (!valid_repo(item.repo))
        return fail("Geçerli bir GitHub deposu bulunamadı.");
    QUV_TRY(check_source_page(item, places.endpoints));
    auto root = skill_root(item);
    QUV_TRY(valid_path(root));
    auto pin = pinned_revision(item);
    auto reader = QUV_TRY(Source::create(places.cache_base, request.refresh, places.endpoints, places.clock));
    // The overview is exempt because it is what tells the caller the revision to send with the
    // other sections.
    if (request.section != "overview") {
        if (!is_revision(request.revision))
            return fail("Geçerli kaynak sürümü gerekli.");
        // The texts are compared as they are, so the same commit written in another letter case
        // does not match.
        if (pin && *pin != request.revision)
            return fail("Kaynak sürümü kurulum tarifiyle eşleşmiyor.");
    }
    Repository repository { reader, places.endpoints.github_api, item.repo, root, pin, request };
    if (request.section == "overview")
        return read_overview(repository);
    if (request.section == "commits" || request.section == "releases")
        return read_history(repository);
    if (request.section == "repo-readme" || request.section == "files" || request.section == "file") {
        // The empty path passes here. For "file" it is refused later by check_tree_path, which
        // needs at least one segment.
        QUV_TRY(valid_path(request.path));
        if (request.section == "repo-readme")
            return read_readme(repository);
        return read_folder_or_file(repository);
    }
    return fail("Bilinmeyen kaynak bölümü.");
}

} // namespace quv::source
