#pragma once

// The site's public catalog as the application meets it: one store, made at
// start-up and shared for the life of the process, holding the HTTP client of
// the site's public listings (never a cookie or credential), the records of
// site items kept in memory (at most 512) and on disk under "live-items", an
// index of the compiled-in catalog that lets a site row name a local item,
// and the caches of the catalog pages' totals.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/catalog/item.h"
#include "core/query/query.h"
#include "core/query/shared_catalog.h"
#include "live_catalog/listings.h"
#include "util/http/client.h"
#include "util/http/endpoints.h"
#include "util/json/cursor.h"
#include "util/json/record.h"
#include "util/json/write.h"
#include "util/result/result.h"
#include "util/sync/once_value.h"
#include "util/sync/poisonable.h"
#include "util/time/clock.h"

namespace quv::live_catalog {

inline constexpr std::string_view live_id_prefix = "quv-live:";

// Where the records of site items are kept: "live-items" in the state folder.
[[nodiscard]] inline std::filesystem::path records_folder(const std::filesystem::path& state_folder)
{
    return state_folder / "live-items";
}

// What a request of the site's public listings fetches, as its failures
// begin: "The benchmark was refused by quvskills.com (404)."
namespace fetched {
inline constexpr std::string_view catalog_page = "The catalog page";
inline constexpr std::string_view catalog_counts = "The category list";
inline constexpr std::string_view benchmark = "The benchmark";
inline constexpr std::string_view topics = "The topic list";
inline constexpr std::string_view comments = "The comment list";
inline constexpr std::string_view tool_page = "The tool’s page";
} // namespace fetched

inline constexpr std::size_t max_records = 512;
inline constexpr std::uint64_t max_body_bytes = 2 * 1024 * 1024;

// A site item as the store keeps it: the item (its id "quv-live:" and the
// slug, or a local item's id when the site row names one) and the site's slug.
struct LiveRecord {
    core::Item item;
    std::string slug;

    friend bool operator==(const LiveRecord&, const LiveRecord&) = default;

    static const util::json::Table<LiveRecord> json_table;
};

// Carries what resolving learned of an item, its recipe and the source that
// recipe comes from, from a record kept earlier onto a newer record of the same
// item (same slug and repository) that has no recipe. The two travel together:
// a listing knows neither, and a recipe beside another item's source does not
// install.
void keep_resolved(LiveRecord& record, const LiveRecord& kept);

// 1 to 160 characters, each an ASCII letter, a digit, "-" or "_".
[[nodiscard]] bool valid_slug(std::string_view slug);
// "owner/name": at most 200 bytes, one "/", neither part empty, "." or "..",
// only letters, digits, ".", "_" and "-".
[[nodiscard]] bool valid_repo(std::string_view repo);

// The index's key of a local item: the type unchanged, the repository and the
// name with ASCII letters lower-cased.
struct IndexKey {
    std::string type;
    std::string repo;
    std::string name;

    friend bool operator==(const IndexKey&, const IndexKey&) = default;
};

struct IndexKeyHash {
    [[nodiscard]] std::size_t operator()(const IndexKey& key) const;
};

[[nodiscard]] IndexKey index_key(std::string_view type, std::string_view repo, std::string_view name);

// Positions in the compiled-in catalog by key; keys two items share are left
// out, and so are staff picks.
using LocalIndex = std::unordered_map<IndexKey, std::size_t, IndexKeyHash>;
[[nodiscard]] LocalIndex build_index(std::span<const core::Item> items);

// The per-category counts of the site's catalog, fetched at most hourly.
struct CategoryCounts {
    std::map<std::string, std::uint64_t> by_code;
    std::uint64_t total { 0 };
};

struct CountsCache {
    std::optional<std::chrono::steady_clock::time_point> fetched_at;
    std::optional<CategoryCounts> counts;
    std::optional<std::chrono::steady_clock::time_point> failed_at;
};

// One row of a site catalog page.
struct ListingRow {
    std::string slug;
    std::string type;
    std::string title;
    std::optional<std::string> description;
    std::optional<std::string> category;
    std::optional<std::string> repo;
    std::optional<std::uint64_t> stars;
    std::optional<core::UsageStats> stats;

    static const util::json::Table<ListingRow> json_table;
};

// One page of the site's catalog; `page` is 1-based.
struct Listing {
    std::uint64_t page { 0 };
    bool more { false };
    std::vector<ListingRow> items;
    std::optional<std::uint64_t> total;

    static const util::json::Table<Listing> json_table;
};

struct CountRow {
    std::string code;
    std::uint64_t count { 0 };

    static const util::json::Table<CountRow> json_table;
};

struct CountsResponse {
    std::uint64_t total { 0 };
    std::vector<CountRow> alanlar;

    static const util::json::Table<CountsResponse> json_table;
};

inline constexpr std::uint64_t site_page_size = 24;
inline constexpr std::uint64_t max_site_pages = 100;

// The address of the site catalog page for the query (pages 0 to 99).
[[nodiscard]] Result<std::string> catalog_url(const std::string& site, const core::Query& query);
// Codes that follow the slug rule, with their counts; a later row wins.
[[nodiscard]] std::map<std::string, std::uint64_t> count_map(std::span<const CountRow> rows);

// The live catalog's own client: short waits, a whole-request limit, no
// redirects, no cookies.
[[nodiscard]] util::http::ClientSettings client_settings(const util::http::Endpoints& endpoints);

class LiveCatalog {
public:
    // Fails with the HTTP client's text when it cannot be built.
    [[nodiscard]] static Result<std::shared_ptr<LiveCatalog>> create(
        const std::filesystem::path& state_folder, std::shared_ptr<const core::SharedCatalog> catalog,
        const util::http::Endpoints& endpoints,
        std::shared_ptr<const util::time::Clock> clock = std::make_shared<util::time::SystemClock>());

    // The body of a GET of `url` with this Accept value, at most 2 MiB. A
    // failed transfer or a refusing status reads as a short text naming
    // `what` was fetched (one of `fetched`) and the site's host, never the
    // address.
    [[nodiscard]] Result<std::string> get(
        const std::string& url, std::string_view accept, std::string_view what) const;

    // The record kept for exactly this id: the newest in memory, else its
    // file. Any failure only means "not found".
    [[nodiscard]] std::optional<LiveRecord> find(std::string_view id) const;
    // Stores the record's file, replacing an earlier one.
    [[nodiscard]] Status persist(const LiveRecord& record) const;
    // Keeps the record in memory, newest first.
    void remember(LiveRecord record);
    // The site slug of an item id: the slug of a "quv-live:" id, else that of
    // the record found for it.
    [[nodiscard]] std::optional<std::string> live_slug(std::string_view id) const;

    // Where the record of this id is stored.
    [[nodiscard]] std::filesystem::path record_path(std::string_view id) const;

    // One page of the site's catalog with the matching staff picks of
    // `items` (the compiled-in catalog) first on page 0; origin "live".
    [[nodiscard]] Result<core::CatalogPage> query(
        const core::Query& query, std::span<const core::Item> items);
    // The page around these items, with the total the site gave or the best
    // estimate (earlier totals of the same query, or the category counts).
    [[nodiscard]] core::CatalogPage page_answer(const core::Query& query, std::vector<core::Item> items,
        bool more, std::optional<std::uint64_t> site_total);
    // A site catalog row as a record: the local item it names, or a new
    // "quv-live:" item; none when the row is unusable.
    [[nodiscard]] std::optional<LiveRecord> row_record(
        const ListingRow& row, std::span<const core::Item> items) const;
    // The record of the site item with this slug, as the site's catalog
    // lists it when searched for the slug (the listing Browse reads): the
    // item the program carries when the row names one, else a "quv-live:"
    // item. Every row of that answer is kept in memory, as listed rows are.
    // None when the slug is not well formed, the site cannot be asked or
    // its answer has no row with that slug.
    [[nodiscard]] std::optional<LiveRecord> find_on_site(
        std::string_view slug, std::span<const core::Item> items);
    // A catalog row the finder suggested, kept in memory; none when it is
    // not a usable row.
    [[nodiscard]] std::optional<core::Item> remember_find_item(
        std::span<const core::Item> items, const nlohmann::json& row);

    // The item of a site record with the recipe its page on the site (and
    // GitHub) gives, or none; the record is kept in memory. An item with a
    // recipe comes back as it is. Fails only on a bad slug or an unreadable
    // page, and then nothing changes.
    [[nodiscard]] Result<core::Item> resolve(LiveRecord record);

    // The public listings; every check fails before any request.
    [[nodiscard]] Result<BenchmarkPage> benchmark(const BenchmarkQuery& query) const;
    [[nodiscard]] Result<nlohmann::json> benchmark_market() const;
    // Never fails: what the site gives over the default summary.
    [[nodiscard]] nlohmann::json benchmark_results() const;
    [[nodiscard]] Result<CommunityPage> community(const CommunityQuery& query) const;
    // Of one topic (a UUID in any standard form), or of every skill.
    [[nodiscard]] Result<CommentPage> comments(const std::optional<std::string>& topic) const;

    const util::http::Endpoints& endpoints() const { return m_endpoints; }
    // Built by the first caller, so that start-up does not wait for it.
    const LocalIndex& index() const;

    LiveCatalog(std::filesystem::path folder, util::http::Client client, util::http::Endpoints endpoints,
        std::shared_ptr<const core::SharedCatalog> catalog, std::shared_ptr<const util::time::Clock> clock);

private:
    [[nodiscard]] std::optional<std::uint64_t> browsing_total(const core::Query& query);
    [[nodiscard]] Result<CategoryCounts> fetch_counts() const;
    // One page of the site's catalog for the query, checked: at most 24 rows,
    // and the page asked for or an earlier one.
    [[nodiscard]] Result<Listing> fetch_listing(const core::Query& query) const;
    // The usable rows as records, in order and without a second record of
    // one item, each kept in memory.
    std::vector<LiveRecord> remember_rows(
        std::span<const ListingRow> rows, std::span<const core::Item> items);
    [[nodiscard]] std::optional<LiveRecord> read_record_file(std::string_view id) const;
    [[nodiscard]] LiveRecord with_local_install(LiveRecord record) const;

    std::filesystem::path m_folder;
    util::http::Client m_client;
    util::http::Endpoints m_endpoints;
    std::shared_ptr<const core::SharedCatalog> m_catalog;
    std::shared_ptr<const util::time::Clock> m_clock;
    mutable util::sync::OnceValue<LocalIndex> m_index;
    // Each held alone, never two at once.
    mutable util::sync::Poisonable<std::deque<LiveRecord>> m_records;
    mutable util::sync::Poisonable<CountsCache> m_counts;
    mutable util::sync::Poisonable<std::map<std::string, std::uint64_t>> m_totals;
};

} // namespace quv::live_catalog
