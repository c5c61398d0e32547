/*
 * Builds pages of the site's catalog and estimates how many items there are in all. query()
 * fetches a listing, turns its rows into records, remembers them, wraps them with a total in
 * page_answer and puts the matching staff picks in front. row_record is the shared step that joins
 * a site row with a compiled-in item or an earlier record, and find_on_site and remember_find_item
 * use it too. Totals come from two caches behind their own locks: category counts for plain
 * browsing, and totals by query for searches and kinds.
 */
#include <algorithm>
#include <limits>
#include <map>

#include "live_catalog/live_catalog.h"
#include "picks/picks.h"
#include "util/json/read.h"
#include "util/text/unicode.h"
#include "util/text/utf8.h"
#include "util/url/url.h"

namespace quv::live_catalog {

namespace {

constexpr std::string_view invalid_page = "Invalid catalog page.";
constexpr std::size_t max_page_search_characters = 180;
constexpr std::size_t max_name_characters = 180;
constexpr std::size_t max_description_characters = 8000;
constexpr std::size_t max_rows = 24;
constexpr std::size_t max_totals = 256;
// Totals above this are shown as 1000 with total_capped set; exactly 1000 is not capped.
constexpr std::uint64_t capped_total = 1000;
constexpr std::chrono::seconds counts_max_age { 3600 };
// After a failed fetch of the counts, browsing goes 300 seconds without trying again, so an
// unreachable site does not delay every page.
constexpr std::chrono::seconds counts_failure_pause { 300 };

// Other kinds count as no filter. The address and the choice of total both rely on this test, so
// they agree on what plain browsing is.
bool by_kind(const core::Query& query)
{
    return query.kind == "mcp" || query.kind == "skill";
}

std::string trimmed(std::string_view text)
{
    return std::string(util::text::trim(text));
}

} // namespace

Result<std::string> catalog_url(const std::string& site, const core::Query& query)
{
    if (query.page >= max_site_pages)
        return fail(std::string(invalid_page));
    auto url = QUV_TRY(util::url::Url::parse(site + "/api/catalog"));
    // Query pages count from 0 and site pages from 1: page 0 asks for 1, page 99 for 100, and page
    // 100 has already failed above.
    url.append_query_pair("sayfa", std::to_string(query.page + 1));
    auto search = util::text::trim(query.search);
    if (!search.empty())
        url.append_query_pair("q", util::text::first_code_points(search, max_page_search_characters));
    if (by_kind(query))
        url.append_query_pair("tur", query.kind);
    if (valid_slug(query.category))
        url.append_query_pair("alan", query.category);
    // Any other sort adds nothing to the address and leaves the order to the site.
    if (query.sort == "stars")
        url.append_query_pair("sira", "yildiz");
    else if (query.sort == "name")
        url.append_query_pair("sira", "ad");
    return url.href();
}

std::map<std::string, std::uint64_t> count_map(std::span<const CountRow> rows)
{
    std::map<std::string, std::uint64_t> counts;
    // Codes pass the same slug test that browsing_total applies to a category before looking it up
    // here.
    for (const auto& row : rows)
        if (valid_slug(row.code))
            counts[row.code] = row.count;
    return counts;
}

std::optional<LiveRecord> LiveCatalog::row_record(
    const ListingRow& row, std::span<const core::Item> items) const
{
    const core::Item* local = nullptr;
    if (row.repo) {
        const auto& local_index = index();
        auto hit = local_index.find(index_key(row.type, *row.repo, row.title));
        // Positions in the index are meaningful only for the catalog it was built from, so items
        // has to be that catalog in the same order. The bound keeps a shorter span from being read
        // past its end.
        if (hit != local_index.end() && hit->second < items.size())
            local = &items[hit->second];
    }
    std::string title = trimmed(row.title);
    if (!valid_slug(row.slug) || (row.type != "skill" && row.type != "mcp") || title.empty())
        return std::nullopt;
    // A malformed repository does not reject the row. It is treated as absent, which leaves author
    // empty and points source at the item's page on the site.
    std::string repo = row.repo && valid_repo(*row.repo) ? *row.repo : "";
    core::Item item;
    if (local) {
        item = *local;
    } else {
        item.id = std::string(live_id_prefix) + row.slug;
        item.type = row.type;
        // The part before the slash: "ann/tool" gives "ann". With an empty repo, find returns npos
        // and the result is empty.
        item.author = repo.substr(0, repo.find('/'));
        item.repo = repo;
        item.source
            = repo.empty() ? m_endpoints.site + "/k/" + row.slug : m_endpoints.github_web + "/" + repo;
    }
    // A skill that already has a name, such as a compiled-in one, keeps it; otherwise the row's
    // title is used.
    if (item.type != "skill" || item.name.empty())
        item.name = std::string(util::text::first_code_points(title, max_name_characters));
    if (row.description) {
        auto description = util::text::trim(*row.description);
        if (!description.empty())
            item.description
                = std::string(util::text::first_code_points(description, max_description_characters));
    }
    if (row.category && valid_slug(*row.category))
        item.category = *row.category;
    if (row.stars)
        item.stars = row.stars;
    // Assigned even when the row has none, unlike description, category and stars, so a local item
    // never keeps stats of its own here.
    item.stats = row.stats;
    LiveRecord record { std::move(item), row.slug };
    // A listing row has no recipe, so one learned earlier is carried over from the kept record.
    // Without this, listing an item again would replace its resolved record with one that has no
    // recipe.
    if (!record.item.install)
        if (auto kept = find(record.item.id))
            keep_resolved(record, *kept);
    return record;
}

Result<core::CatalogPage> LiveCatalog::query(const core::Query& query, std::span<const core::Item> items)
{
    // Must come before the addition below: the largest value plus 1 wraps to 0 and would pass as a
    // valid page.
    if (query.page == std::numeric_limits<std::uint64_t>::max())
        return fail(std::string(invalid_page));
    // Pages past the site's limit give an empty page rather than the error catalog_url would
    // return.
    if (query.page + 1 > max_site_pages)
        return page_answer(query, {}, false, std::nullopt);
    auto listing = QUV_TRY(fetch_listing(query));
    // The site answered with an earlier page than the one asked for. Its rows would repeat ones
    // already shown, so the answer is empty and has no further page.
    if (listing.page < query.page + 1)
        return page_answer(query, {}, false, std::nullopt);
    auto leading = picks::leading(query, items);
    // Each item's place in the site's order: its row's, on this page of the
    // site's listing, whichever rows go.
    std::map<std::string, std::uint64_t> site_places;
    std::vector<core::Item> collected;
    for (auto& record : remember_rows(listing.items, items)) {
        auto row = std::ranges::find(listing.items, record.slug, &ListingRow::slug);
        // Places count from 1 across the whole listing: on page 2 the row at index 2 gets 2 * 24 +
        // 2 + 1 = 51. They are keyed by item id because a row may have become a local item, and
        // stored before the item is moved away.
        site_places.emplace(
            record.item.id, query.page * site_page_size + std::uint64_t(row - listing.items.begin()) + 1);
        collected.push_back(std::move(record.item));
    }
    // Page 99 never reports more, since no later page can be requested.
    auto page = page_answer(
        query, std::move(collected), listing.more && query.page != max_site_pages - 1, listing.total);
    page.items = picks::put_first(query.page, leading, std::move(page.items));
    // The leading picks the site did not place; the rows that duplicate them
    // leave their places empty.
    auto ahead = query.page == 0 ? leading.size() : 0;
    page.places.emplace();
    for (std::size_t index = 0; index < page.items.size(); ++index) {
        auto place = site_places.find(page.items[index].id);
        // One entry per item, in the same order. Leading picks get none even if the site also
        // lists them.
        page.places->push_back(
            index < ahead || place == site_places.end() ? std::nullopt : std::optional(place->second));
    }
    // The site's total does not include the picks, so they are added on every page to keep the
    // figure steady while paging. A capped total stays at 1000.
    if (!page.total_capped)
        page.total += leading.size();
    return page;
}

Result<Listing> LiveCatalog::fetch_listing(const core::Query& query) const
{
    auto url = QUV_TRY(catalog_url(m_endpoints.site, query));
    auto body = QUV_TRY(get(url, "application/json", fetched::catalog_page));
    auto listing = QUV_TRY(util::json::read_text<Listing>(body));
    // An earlier page than requested is let through because query() handles it; page 0, a later
    // page or more than 24 rows is an error.
    if (listing.items.size() > max_rows || listing.page < 1 || listing.page > query.page + 1)
        return fail(std::string(invalid_page));
    return listing;
}

std::vector<LiveRecord> LiveCatalog::remember_rows(
    std::span<const ListingRow> rows, std::span<const core::Item> items)
{
    std::vector<LiveRecord> records;
    for (const auto& row : rows) {
        auto record = row_record(row, items);
        // Two rows can name the same local item. The first wins, and the later one is neither
        // returned nor remembered.
        if (!record || std::ranges::any_of(records, [&](const LiveRecord& kept) {
                return kept.item.id == record->item.id;
            }))
            continue;
        records.push_back(*record);
        remember(std::move(*record));
    }
    return records;
}

std::optional<LiveRecord> LiveCatalog::find_on_site(std::string_view slug, std::span<const core::Item> items)
{
    if (!valid_slug(slug))
        return std::nullopt;
    // A valid slug has at most 160 characters, so the 180-character cut in catalog_url cannot
    // shorten it.
    auto listing = fetch_listing(core::Query { .search = std::string(slug) });
    if (!listing)
        return std::nullopt;
    for (auto& record : remember_rows(listing->items, items))
        if (record.slug == slug)
            return std::move(record);
    return std::nullopt;
}

core::CatalogPage LiveCatalog::page_answer(const core::Query& query, std::vector<core::Item> items, bool more,
    std::optional<std::uint64_t> site_total)
{
    // Assumes full pages before this one: page 2 with 10 items gives 10 + 2 * 24 = 58. Limiting
    // the page to 100 keeps the product from overflowing, and the size has to be read before items
    // is moved below.
    std::uint64_t estimate
        = items.size() + std::min<std::uint64_t>(query.page, max_site_pages) * site_page_size;
    core::CatalogPage page { .items = std::move(items),
        .total = estimate,
        .page = query.page,
        .page_size = site_page_size,
        .has_more = more,
        .origin = "live" };
    // Plain browsing uses the category counts and ignores site_total. The estimate is a lower
    // bound, so a stale count cannot be less than what has been paged through.
    if (util::text::trim(query.search).empty() && !by_kind(query)) {
        if (auto total = browsing_total(query))
            page.total = std::max(*total, estimate);
        return page;
    }
    core::Query first = query;
    // With page and sort removed, every page and order of one search shares a key, so a total
    // given on one page serves the others.
    first.page = 0;
    first.sort.clear();
    std::string identity = catalog_url(m_endpoints.site, first).value_or("");
    auto known = site_total;
    if (auto totals = m_totals.lock()) {
        auto& map = **totals;
        if (site_total) {
            // Keeps the map bounded by emptying it entirely at 256 entries; lost totals are
            // learned again from later answers.
            if (map.size() >= max_totals)
                map.clear();
            map[identity] = *site_total;
        } else if (auto found = map.find(identity); found != map.end()) {
            known = found->second;
        }
    }
    if (known && *known > capped_total) {
        page.total = capped_total;
        page.total_capped = true;
    } else if (known) {
        page.total = std::max(*known, estimate);
    }
    return page;
}

Result<CategoryCounts> LiveCatalog::fetch_counts() const
{
    auto url = QUV_TRY(util::url::Url::parse(m_endpoints.site + "/api/catalog/alanlar"));
    auto body = QUV_TRY(get(url.href(), "application/json", fetched::catalog_counts));
    auto counts = QUV_TRY(util::json::read_text<CountsResponse>(body));
    // A total of 0 is treated as a failure, so it starts the retry pause instead of being cached
    // for an hour.
    if (counts.total == 0)
        return fail("Invalid catalog counts.");
    return CategoryCounts { count_map(counts.alanlar), counts.total };
}

// Held through the fetch, so that browsing answers waiting meanwhile use its
// counts instead of fetching again.
std::optional<std::uint64_t> LiveCatalog::browsing_total(const core::Query& query)
{
    auto guard = m_counts.lock();
    if (!guard)
        return std::nullopt;
    auto& cache = **guard;
    // Read after the lock is taken, so a caller that waited does not compare an older time with
    // what the previous holder stored.
    auto now = m_clock->steady_now();
    auto age = [&](std::chrono::steady_clock::time_point then) {
        return std::chrono::duration_cast<std::chrono::seconds>(now - then);
    };
    bool stale = !cache.fetched_at || age(*cache.fetched_at) >= counts_max_age;
    bool paused = cache.failed_at && age(*cache.failed_at) < counts_failure_pause;
    if (stale && !paused) {
        if (auto fetched = fetch_counts()) {
            cache.counts = std::move(*fetched);
            cache.fetched_at = now;
            cache.failed_at.reset();
        } else {
            // Earlier counts are kept, so a failed refresh goes on serving them beyond the hour.
            cache.failed_at = now;
        }
    }
    if (!cache.counts)
        return std::nullopt;
    // catalog_url leaves out such a category too, so the whole catalog's total is the matching
    // figure.
    if (!valid_slug(query.category))
        return cache.counts->total;
    auto found = cache.counts->by_code.find(query.category);
    // No count for this category: page_answer then stays with its estimate.
    if (found == cache.counts->by_code.end())
        return std::nullopt;
    return found->second;
}

std::optional<core::Item> LiveCatalog::remember_find_item(
    std::span<const core::Item> items, const nlohmann::json& row)
{
    // Written out and read back so that the row goes through the same ListingRow table as rows
    // from the site.
    auto read = util::json::read_text<ListingRow>(row.dump());
    if (!read)
        return std::nullopt;
    auto record = row_record(*read, items);
    if (!record)
        return std::nullopt;
    // Copied first, because remember() takes over the record.
    core::Item item = record->item;
    remember(std::move(*record));
    return item;
}

} // namespace quv::live_catalog
