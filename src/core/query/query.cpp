#include "core/query/query.h"

#include <algorithm>
#include <numeric>
#include <unordered_set>

#include "core/query/search_text.h"
#include "util/json/record.h"

namespace quv::core {

namespace {

using util::json::Emit;
using util::json::field;
using util::json::Presence;
using util::json::Record;

constexpr Record<Query, 10> query_record { "struct Query",
    {
        field<&Query::search>("search", Presence::defaulted),
        field<&Query::kind>("kind", Presence::defaulted),
        field<&Query::category>("category", Presence::defaulted),
        field<&Query::author>("author", Presence::defaulted),
        field<&Query::tag>("tag", Presence::defaulted),
        field<&Query::only_ready>("onlyReady", Presence::defaulted),
        field<&Query::favorites_only>("favoritesOnly", Presence::defaulted),
        field<&Query::sort>("sort", Presence::defaulted),
        field<&Query::page>("page", Presence::defaulted),
        field<&Query::page_size>("pageSize", Presence::defaulted),
    } };

constexpr Record<CatalogPage, 7> page_record { "struct CatalogPage",
    {
        field<&CatalogPage::items>("items"),
        field<&CatalogPage::total>("total"),
        field<&CatalogPage::page>("page"),
        field<&CatalogPage::page_size>("pageSize"),
        field<&CatalogPage::has_more>("hasMore", Presence::optional, Emit::when_present),
        field<&CatalogPage::total_capped>("totalCapped", Presence::optional, Emit::when_present),
        field<&CatalogPage::origin>("origin", Presence::optional, Emit::when_present),
    } };

// A position in the catalog with its relevance score.
struct Match {
    std::uint32_t position;
    std::uint32_t score;
};

bool passes_filters(
    const Item& item, const Query& query, const std::unordered_set<std::string_view>& favorites)
{
    if (!query.kind.empty() && query.kind != "all" && item.type != query.kind)
        return false;
    if (!query.category.empty() && item.category != query.category)
        return false;
    if (!query.author.empty() && item.author != query.author)
        return false;
    if (!query.tag.empty() && std::ranges::find(item.tags, query.tag) == item.tags.end())
        return false;
    if (query.only_ready && (!item.install || item.install->is_null()))
        return false;
    if (query.favorites_only && !favorites.contains(item.id))
        return false;
    return true;
}

// The sorted order a query asks for, or null for the default order.
const CatalogOrder* requested_order(const CatalogIndex& index, const std::string& sort)
{
    if (sort == "name")
        return &index.by_name;
    if (sort == "author")
        return &index.by_author;
    if (sort == "stars")
        return &index.by_stars;
    return nullptr;
}

// The first item of every repository (or, without one, author) comes before
// any second item, so that one prolific source does not fill the first page.
void interleave_by_source(std::vector<Match>& matches, const CatalogIndex& index)
{
    std::vector<std::uint32_t> seen(index.source_groups, 0);
    std::vector<std::uint32_t> layer_of(matches.size());
    std::vector<std::uint32_t> layer_sizes;
    for (size_t i = 0; i < matches.size(); ++i) {
        auto layer = seen[index.source_group[matches[i].position]]++;
        layer_of[i] = layer;
        if (layer >= layer_sizes.size())
            layer_sizes.resize(layer + 1, 0);
        ++layer_sizes[layer];
    }
    std::vector<std::uint32_t> next(layer_sizes.size(), 0);
    std::exclusive_scan(layer_sizes.begin(), layer_sizes.end(), next.begin(), 0u);
    std::vector<Match> interleaved(matches.size());
    for (size_t i = 0; i < matches.size(); ++i)
        interleaved[next[layer_of[i]]++] = matches[i];
    matches = std::move(interleaved);
}

} // namespace

CatalogPage run_query(
    const SharedCatalog& catalog, std::span<const std::string> favorites, const Query& query)
{
    const auto& items = catalog.items();
    const auto& index = catalog.index();
    auto terms = prepare_terms(search_terms(query.search));
    std::unordered_set<std::string_view> favorite_ids;
    if (query.favorites_only)
        favorite_ids.insert(favorites.begin(), favorites.end());

    // The filters and scores read the items in catalog order, which keeps
    // memory access sequential; a requested sort then walks its precomputed
    // order and picks what passed.
    // Short terms are looked up where words start, for every item at once.
    constexpr std::uint32_t excluded = 0;
    auto looked_up = !terms.empty() && WordStartIndex::covers(terms);
    auto scores
        = looked_up ? index.word_starts.scores(terms) : std::vector<std::uint32_t>(items.size(), excluded);
    for (std::uint32_t position = 0; position < items.size(); ++position) {
        if (!passes_filters(items[position], query, favorite_ids))
            scores[position] = excluded;
        else if (!looked_up)
            scores[position] = terms.empty() ? 1 : relevance(index.folded[position], terms);
    }

    std::vector<Match> matches;
    if (const auto* order = requested_order(index, query.sort)) {
        for (auto position : *order) {
            if (scores[position] != excluded)
                matches.push_back({ position, scores[position] });
        }
    } else {
        for (std::uint32_t position = 0; position < items.size(); ++position) {
            if (scores[position] != excluded)
                matches.push_back({ position, scores[position] });
        }
        if (!terms.empty())
            std::ranges::stable_sort(
                matches, [](const Match& a, const Match& b) { return a.score > b.score; });
        else
            interleave_by_source(matches, index);
    }

    CatalogPage page;
    page.total = matches.size();
    page.page_size = query.page_size == 0 ? 1 : std::min(query.page_size, max_page_size);
    auto last_page = page.total == 0 ? 0 : (page.total - 1) / page.page_size;
    page.page = std::min(query.page, last_page);
    auto start = std::min(page.page * page.page_size, page.total);
    auto end = std::min(start + page.page_size, page.total);
    for (auto i = start; i < end; ++i)
        page.items.push_back(items[matches[i].position]);
    return page;
}

const util::json::Table<Query> Query::json_table = query_record;

const util::json::Table<CatalogPage> CatalogPage::json_table = page_record;

} // namespace quv::core
