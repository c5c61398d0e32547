#pragma once

// The site's references for catalog items ("k:", "p:" or "u:" and a name),
// by which measurement events and task reports name an item. `CatalogRefs`
// is built once from the catalog with the staff picks merged and shared
// read-only between threads; the application's is built by its first
// look-up, which start-up does not wait for.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/catalog/item.h"
#include "reports/measurement/state.h"
#include "util/sync/once_value.h"

namespace quv::live_catalog {
class LiveCatalog;
}

namespace quv::reports::measurement::inventory {

// "k", "p" or "u", ":", a lower-case ASCII letter or a digit, then at most
// 159 of A-Z a-z 0-9 . _ - (3 to 162 characters).
[[nodiscard]] bool valid_reference(std::string_view text);

// The name slug of a catalog item's name: ASCII letters and digits in lower
// case, every run of other bytes between them one "-", the first 60
// characters; none when empty or when the name holds a non-ASCII byte.
[[nodiscard]] std::optional<std::string> slug(std::string_view name);

class CatalogRefs {
public:
    // `site` is the site's base URL; an item whose source is an https page
    // of that host is known by that page.
    [[nodiscard]] static CatalogRefs build(std::span<const core::Item> items, std::string_view site);
    // The same, built by the first look-up from the items, which it keeps.
    [[nodiscard]] static CatalogRefs on_first_use(
        std::shared_ptr<const core::CatalogItems> items, std::string site);

    // Of a catalog item, or of a site item through the live catalog's slug
    // (`live` may be null).
    [[nodiscard]] std::optional<std::string> item_ref(
        std::string_view id, const live_catalog::LiveCatalog* live) const;
    // Of a text that is a reference, or "k:" and an installed name.
    [[nodiscard]] std::optional<std::string> report_ref(std::string_view text) const;
    // Of an installed skill folder or MCP server name ("skill" or "mcp");
    // names two items share lead nowhere.
    [[nodiscard]] std::optional<std::string> name_ref(std::string_view kind, std::string_view name) const;

    // One entry of a task report's skill list with its `id` made a
    // reference: an id measurement has seen stays, another goes through
    // `index_refs` (none without). None when the entry has no text id, no
    // reference, or one `produced` already holds; the reference is added
    // to `produced`.
    [[nodiscard]] static std::optional<nlohmann::json> reported_skill(const nlohmann::json& entry,
        const PresenceMap& known, const CatalogRefs* index_refs, std::set<std::string>& produced);

    [[nodiscard]] std::size_t size() const;

private:
    struct Tables {
        std::unordered_map<std::string, std::string> by_id;
        // Keyed by the kind, ":" and the name in ASCII lower case.
        std::unordered_map<std::string, std::string> by_name;
        std::unordered_set<std::string> references;
    };

    [[nodiscard]] static Tables make_tables(std::span<const core::Item> items, std::string_view site);
    [[nodiscard]] const Tables& tables() const;

    // Empty for the eagerly built tables and for no catalog at all.
    std::function<Tables()> m_make;
    // Shared by copies, which then build the tables once between them.
    std::shared_ptr<util::sync::OnceValue<Tables>> m_tables
        = std::make_shared<util::sync::OnceValue<Tables>>();
};

} // namespace quv::reports::measurement::inventory
