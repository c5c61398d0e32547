#pragma once

// The catalog's records. Every entry of the compiled-in catalog, of the staff
// picks and of the live catalog is one `Item`; the catalog commands answer
// it, the live catalog caches it and the skill finder embeds it, all through
// the readers and writers declared here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/catalog/boxed.h"
#include "core/catalog/optional_count.h"
#include "core/catalog/optional_text.h"
#include "core/catalog/stored_recipe.h"
#include "core/catalog/text.h"
#include "core/catalog/text_list.h"
#include "util/json/cursor.h"
#include "util/json/record.h"
#include "util/json/write.h"
#include "util/memory/huge_page_blocks.h"
#include "util/result/result.h"

namespace quv::core {

// Usage counters; each is none when the source did not give it.
struct UsageStats {
    std::optional<std::uint64_t> downloads;
    std::optional<std::uint64_t> installs;
    std::optional<std::uint64_t> uninstalls;
    std::optional<std::uint64_t> liked;
    std::optional<std::uint64_t> disliked;

    friend bool operator==(const UsageStats&, const UsageStats&) = default;

    static const util::json::Table<UsageStats> json_table;
};

// A text in English and Turkish.
struct PickText {
    std::string en;
    std::string tr;

    friend bool operator==(const PickText&, const PickText&) = default;

    static const util::json::Table<PickText> json_table;
};

// One language's "about" section of a staff pick.
struct PickAbout {
    std::string what;
    std::string use;
    // One line each.
    std::vector<std::string> does;
    std::string ask;

    friend bool operator==(const PickAbout&, const PickAbout&) = default;

    static const util::json::Table<PickAbout> json_table;
};

struct PickAboutTexts {
    PickAbout en;
    PickAbout tr;

    friend bool operator==(const PickAboutTexts&, const PickAboutTexts&) = default;

    static const util::json::Table<PickAboutTexts> json_table;
};

// One set-up step of a staff pick.
struct PickStep {
    std::string agent;
    std::string name;
    std::string command;
    PickText note;

    friend bool operator==(const PickStep&, const PickStep&) = default;

    static const util::json::Table<PickStep> json_table;
};

// The staff-pick details an item carries whole.
struct PickInfo {
    std::string id;
    PickText label;
    // How many skills the pack holds; none when not told (written as null).
    std::optional<std::uint32_t> skills;
    std::vector<std::string> agents;
    PickText summary;
    PickText pitch;
    PickAboutTexts about;
    std::vector<PickStep> setup;

    friend bool operator==(const PickInfo&, const PickInfo&) = default;

    static const util::json::Table<PickInfo> json_table;
};

// The texts are `Text`s and the tags a `TextList`, views of the compiled-in
// catalog where they can be, so that an item of it costs little more than
// its own slot. The members are ordered so that no padding lies between
// them (the texts, the count and the tags align to 4, the rest to 8): the
// catalog holds thousands of items, all of them read at start-up.
struct Item {
    Text id;
    Text name;
    Text description;
    // "skill" or "mcp"; not checked when read.
    Text type;
    Text author;
    // "owner/name" on GitHub, or empty.
    Text repo;
    // The address of the item's page at its origin.
    Text source;
    Text category;
    OptionalText license;
    OptionalCount stars;
    TextList tags;
    // Here, where it fills what the members aligned to 4 leave of a word.
    bool featured = false;
    StoredRecipe install;
    // Boxed, since most items have neither.
    Boxed<UsageStats> stats;
    Boxed<PickInfo> pick;

    friend bool operator==(const Item&, const Item&) = default;

    static const util::json::Table<Item> json_table;
};

// A catalog's items, whose buffer is large enough to be worth huge pages.
using CatalogItems = std::vector<Item, util::memory::HugePageAllocator<Item>>;

// The catalog document: its items and where it came from.
struct Catalog {
    // In catalog order, the base order of every query.
    CatalogItems items;
    // Where the document came from.
    std::string source;
    // When the document was made (RFC 3339 text, never parsed).
    std::string generated_at;

    // Reads a catalog document; fails with the reader's text naming the key
    // or the expected type, with line and column.
    [[nodiscard]] static Result<Catalog> read(std::string_view text);

    // Gives every item from position `first` on without a recipe the
    // registry recipe its source qualifies for (`clawhub_recipe`), if any;
    // existing recipes are never touched.
    void add_install_recipes(std::size_t first = 0);

    friend bool operator==(const Catalog&, const Catalog&) = default;

    static const util::json::Table<Catalog> json_table;
};

void write_value(util::json::Ordered& out, const Catalog& catalog);

// The registry recipe {"kind": "skill", "provider": "clawhub", "owner",
// "slug"} of a skill whose source is its page on the skills registry, or
// none when the item does not qualify.
[[nodiscard]] std::optional<InstallRecipe> clawhub_recipe(const Item& item);
// The same recipe as compact JSON text.
[[nodiscard]] std::optional<std::string> clawhub_recipe_text(const Item& item);

// An item from JSON text (the live catalog's cache files, the staff picks).
[[nodiscard]] Result<Item> read_item(std::string_view text);
// An item as compact JSON text.
[[nodiscard]] std::string write_item(const Item& item);

} // namespace quv::core
