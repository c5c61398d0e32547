#include "core/query/query.h"

#include <algorithm>
#include <numeric>
#include <optional>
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

constexpr Record<CatalogPage, 8> page_record { "struct CatalogPage",
    {
        field<&CatalogPage::items>("items"),
        field<&CatalogPage::total>("total"),
        field<&CatalogPage::page>("page"),
        field<&CatalogPage::page_size>("pageSize"),
        field<&CatalogPage::has_more>("hasMore", Presence::optional, Emit::when_present),
        field<&CatalogPage::total_capped>("totalCapped", Presence::optional, Emit::when_present),
        field<&CatalogPage::origin>("origin", Presence::optional, Emit::when_present),
        field<&CatalogPage::places>("places", Presence::optional, Emit::when_present),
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
    if (query.only_ready && (!item.install || item.install.is_null()))
        return false;
    if (query.favorites_only && !favorites.contains(item.id))
        return false;
    return true;
}

// The first item of every repository (or, without one, author) comes before
// any second item, so that one prolific source does not fill the first page.
void interleave_by_source(std::vector<Match>& matches, const SourceGroups& groups)
{
    std::vector<std::uint32_t> seen(groups.count, 0);
    std::vector<std::uint32_t> layer_of(matches.size());
    std::vector<std::uint32_t> layer_sizes;
    for (size_t i = 0; i < matches.size(); ++i) {
        auto layer = seen[groups.of_item[matches[i].position]]++;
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

// What a query reads from the index, or, while the index is not built yet,
// works out from the items alone with the same functions the index is built
// with; both give the same answers.
class QuerySupport {
public:
    explicit QuerySupport(const SharedCatalog& catalog)
        : m_items(catalog.items())
        , m_index(catalog.built_index())
        , m_packed_word_starts(catalog.packed_word_starts())
        , m_packed_first(catalog.compiled_in_from().value_or(0))
    {
        if (!m_index)
            catalog.count_query_without_index();
    }

    // The scores of every item at once, when the word-start index answers
    // for these terms. Before the index is built, the build's word starts
    // answer for the packed part and the few items in front of it are read.
    [[nodiscard]] std::optional<std::vector<std::uint32_t>> looked_up(std::span<const SearchTerm> terms)
    {
        const auto* word_starts = m_index ? &m_index->word_starts : m_packed_word_starts;
        if (!word_starts || terms.empty() || !WordStartIndex::covers(terms))
            return std::nullopt;
        auto scores = word_starts->scores(terms);
        if (!m_index)
            for (std::size_t position = 0; position < m_packed_first; ++position)
                scores[position] = m_scanner.relevance(m_items[position], terms);
        return scores;
    }

    [[nodiscard]] std::uint32_t relevance_at(std::uint32_t position, std::span<const SearchTerm> terms)
    {
        if (m_index)
            return relevance(m_index->folded[position], terms);
        return m_scanner.relevance(m_items[position], terms);
    }

    [[nodiscard]] const CatalogOrder& order(CatalogSort sort)
    {
        if (m_index)
            return m_index->order(sort);
        return m_order.emplace(sorted_order(m_items, sort));
    }

    [[nodiscard]] const SourceGroups& sources()
    {
        if (m_index)
            return m_index->sources;
        return m_sources.emplace(source_groups(m_items));
    }

private:
    std::span<const Item> m_items;
    const CatalogIndex* m_index;
    const WordStartIndex* m_packed_word_starts;
    std::size_t m_packed_first;
    ItemScanner m_scanner;
    std::optional<CatalogOrder> m_order;
    std::optional<SourceGroups> m_sources;
};

} // namespace

CatalogPage run_query(
    const SharedCatalog& catalog, std::span<const std::string> favorites, const Query& query)
{
    const auto& items = catalog.items();
    QuerySupport support(catalog);
    auto terms = prepare_terms(search_terms(query.search));
    std::unordered_set<std::string_view> favorite_ids;
    if (query.favorites_only)
        favorite_ids.insert(favorites.begin(), favorites.end());

    // The filters and scores read the items in catalog order, which keeps
    // memory access sequential; a requested sort then walks its order and
    // picks what passed.
    // Short terms are looked up where words start, for every item at once.
    constexpr std::uint32_t excluded = 0;
    auto looked_up = support.looked_up(terms);
    auto scores = looked_up ? std::move(*looked_up) : std::vector<std::uint32_t>(items.size(), excluded);
    for (std::uint32_t position = 0; position < items.size(); ++position) {
        if (!passes_filters(items[position], query, favorite_ids))
            scores[position] = excluded;
        else if (!looked_up)
            scores[position] = terms.empty() ? 1 : support.relevance_at(position, terms);
    }

    std::vector<Match> matches;
    if (auto sort = catalog_sort(query.sort)) {
        for (auto position : support.order(*sort)) {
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
            interleave_by_source(matches, support.sources());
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
