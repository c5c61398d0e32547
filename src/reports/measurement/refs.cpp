/*
 * Gives catalog items short references such as "k:my-tool" and finds them again by item id, name
 * or reported text. The lookups share one set of tables, made at once by build or, after
 * on_first_use, by the first lookup that needs them. A name that fits two different references
 * resolves to neither, so a report is not credited to the wrong item.
 */
#include "reports/measurement/refs.h"

#include <algorithm>
#include <unordered_map>

#include "live_catalog/live_catalog.h"
#include "picks/picks.h"
#include "util/text/unicode.h"
#include "util/url/percent.h"
#include "util/url/url.h"

namespace quv::reports::measurement::inventory {
namespace {

constexpr std::size_t max_reference_length = 162;
constexpr std::size_t max_slug_length = 60;

bool ascii_alnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::optional<std::string> checked(std::string candidate)
{
    if (!valid_reference(candidate))
        return std::nullopt;
    return candidate;
}

// Kind and lower-cased name in one key: "skill" and "My Tool" give "skill:my tool", so equal names
// of different kinds stay apart.
std::string name_key(std::string_view kind, std::string_view name)
{
    std::string key(kind);
    key += ':';
    key += util::text::to_ascii_lower(name);
    return key;
}

std::string_view after_last_slash(std::string_view text)
{
    auto slash = text.rfind('/');
    return slash == std::string_view::npos ? text : text.substr(slash + 1);
}

// The reference a page of the site gives: "/skill?id=" a pick, "/product?id="
// a product, "/k/" a catalog item.
std::optional<std::string> site_page_ref(std::string_view source, std::string_view site_host)
{
    auto url = util::url::Url::parse(source);
    if (!url || url->scheme() != "https" || url->hostname() != site_host)
        return std::nullopt;
    std::string path = url->pathname();
    if (path == "/skill" || path == "/product") {
        for (auto& [name, value] : util::url::parse_form(url->query().value_or(""))) {
            // The first "id" decides, even when its value makes no valid reference:
            // "/skill?id=abc" gives "p:abc".
            if (name == "id")
                return checked((path == "/skill" ? "p:" : "u:") + value);
        }
        return std::nullopt;
    }
    if (path.size() >= 3 && path.starts_with("/k/"))
        return checked("k:" + path.substr(3));
    return std::nullopt;
}

} // namespace

bool valid_reference(std::string_view text)
{
    if (text.size() < 3 || text.size() > max_reference_length)
        return false;
    if ((text[0] != 'k' && text[0] != 'p' && text[0] != 'u') || text[1] != ':')
        return false;
    // Stricter than the rest of the text: "k:aBc" is valid, "k:Abc" is not.
    if (!((text[2] >= 'a' && text[2] <= 'z') || (text[2] >= '0' && text[2] <= '9')))
        return false;
    return std::ranges::all_of(
        text.substr(3), [](char c) { return ascii_alnum(c) || c == '.' || c == '_' || c == '-'; });
}

std::optional<std::string> slug(std::string_view name)
{
    std::string out;
    bool separator = false;
    for (char c : name) {
        // One character outside ASCII gives up the whole name, as dropping it could make different
        // names look alike.
        if (static_cast<unsigned char>(c) >= 0x80)
            return std::nullopt;
        if (!ascii_alnum(c)) {
            // Only noted here; the dash is written before the next letter or digit. A run of other
            // characters thus gives one dash and none at either end: " My  Tool! " becomes
            // "my-tool".
            separator = true;
            continue;
        }
        if (separator && !out.empty())
            out += '-';
        separator = false;
        out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    if (out.size() > max_slug_length)
        out.resize(max_slug_length);
    if (out.empty())
        return std::nullopt;
    return out;
}

CatalogRefs::Tables CatalogRefs::make_tables(std::span<const core::Item> items, std::string_view site)
{
    std::string site_host;
    if (auto url = util::url::Url::parse(site))
        site_host = url->hostname();

    std::unordered_map<std::string, std::size_t> slug_counts;
    std::vector<std::optional<std::string>> slugs;
    slugs.reserve(items.size());
    for (const auto& item : items) {
        // Picks have their own references, so their names are kept out of the counts and cannot
        // make another item's slug ambiguous.
        bool pick = picks::well_formed_slug(item).has_value();
        slugs.push_back(pick ? std::nullopt : slug(item.name));
        if (slugs.back())
            ++slug_counts[*slugs.back()];
    }

    Tables refs;
    std::unordered_set<std::string> ambiguous;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        if (auto pick = picks::well_formed_slug(item)) {
            if (auto reference = checked("p:" + std::string(*pick)))
                refs.by_id.insert_or_assign(item.id, std::move(*reference));
            continue;
        }
        auto reference = site_page_ref(item.source, site_host);
        // A slug made from the name is used only if a single item has it. Two items called "My
        // Tool" bring the count to 2, and both go without a reference unless their source is a
        // page of the site.
        if (!reference && slugs[i] && slug_counts[*slugs[i]] == 1)
            reference = checked("k:" + *slugs[i]);
        if (!reference)
            continue;
        refs.by_id.insert_or_assign(item.id, *reference);
        // An item can be found by its full name, the last part of its repo or name, or its
        // reference without the two-character prefix.
        for (std::string_view candidate : { std::string_view(item.name), after_last_slash(item.repo),
                 after_last_slash(item.name), std::string_view(*reference).substr(2) }) {
            if (candidate.empty())
                continue;
            auto [entry, added] = refs.by_name.try_emplace(name_key(item.type, candidate), *reference);
            // The same key may come up twice for one item with the same reference; only a
            // different reference makes it ambiguous.
            if (!added && entry->second != *reference)
                ambiguous.insert(entry->first);
        }
    }
    // Erased only after the loop: if the key went at the first conflict, a third item could claim
    // it again.
    for (const auto& key : ambiguous)
        refs.by_name.erase(key);
    for (const auto& [id, reference] : refs.by_id)
        refs.references.insert(reference);
    return refs;
}

CatalogRefs CatalogRefs::build(std::span<const core::Item> items, std::string_view site)
{
    CatalogRefs refs;
    // Fills the tables before returning, so the items and the site need not outlive this call.
    refs.m_tables->get_or_init([&] { return make_tables(items, site); });
    return refs;
}

CatalogRefs CatalogRefs::on_first_use(std::shared_ptr<const core::CatalogItems> items, std::string site)
{
    CatalogRefs refs;
    // The maker owns its share of the items and its own site text, since the first lookup may come
    // long after this call.
    refs.m_make = [items = std::move(items), site = std::move(site)] { return make_tables(*items, site); };
    return refs;
}

const CatalogRefs::Tables& CatalogRefs::tables() const
{
    // Without a maker the tables are empty, and every lookup in them finds nothing.
    return m_tables->get_or_init([this] { return m_make ? m_make() : Tables {}; });
}

std::size_t CatalogRefs::size() const
{
    return tables().by_id.size();
}

std::optional<std::string> CatalogRefs::item_ref(
    std::string_view id, const live_catalog::LiveCatalog* live) const
{
    if (live) {
        // A live slug settles the matter: if it makes no valid reference the answer is none, and
        // the tables are not asked.
        if (auto live_slug = live->live_slug(id))
            return checked("k:" + *live_slug);
    }
    const auto& by_id = tables().by_id;
    auto entry = by_id.find(std::string(id));
    if (entry == by_id.end())
        return std::nullopt;
    return checked(entry->second);
}

std::optional<std::string> CatalogRefs::report_ref(std::string_view text) const
{
    // An exact reference is taken as it stands. Otherwise only "k:" text is tried as a name,
    // skills before mcp, so "k:My-Tool" looks for "skill:my-tool" first.
    if (tables().references.contains(std::string(text)))
        return std::string(text);
    if (!text.starts_with("k:"))
        return std::nullopt;
    auto name = text.substr(2);
    if (auto skill = name_ref("skill", name))
        return skill;
    return name_ref("mcp", name);
}

std::optional<std::string> CatalogRefs::name_ref(std::string_view kind, std::string_view name) const
{
    const auto& by_name = tables().by_name;
    auto entry = by_name.find(name_key(kind, name));
    if (entry == by_name.end())
        return std::nullopt;
    return entry->second;
}

std::optional<nlohmann::json> CatalogRefs::reported_skill(const nlohmann::json& entry,
    const PresenceMap& known, const CatalogRefs* index_refs, std::set<std::string>& produced)
{
    if (!entry.is_object())
        return std::nullopt;
    auto id = entry.find("id");
    if (id == entry.end() || !id->is_string())
        return std::nullopt;
    const auto& text = id->get_ref<const std::string&>();
    std::optional<std::string> reference;
    // An id that is already a known reference needs no lookup; without index_refs it is the only
    // kind accepted.
    if (known.contains(text))
        reference = text;
    else if (index_refs)
        reference = index_refs->report_ref(text);
    // The caller's set carries over between calls, so two entries that lead to the same reference
    // give one result, the first.
    if (!reference || !produced.insert(*reference).second)
        return std::nullopt;
    // The other fields of the entry are kept; only the id is replaced.
    nlohmann::json mapped = entry;
    mapped["id"] = *reference;
    return mapped;
}

} // namespace quv::reports::measurement::inventory
