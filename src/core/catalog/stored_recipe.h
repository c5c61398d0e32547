#pragma once

// How an item keeps its install recipe. Read from a document, the recipe is
// its JSON text there: checked as it is read and converted only when an
// install or an answer needs it, so that thousands of catalog items do not
// each hold a tree of JSON nodes. Set by code, it is the value handed over.
// Either way it behaves as `std::optional<InstallRecipe>`: none, or a recipe
// (which may itself be JSON null).

#include <atomic>
#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/catalog/text.h"
#include "util/json/cursor.h"
#include "util/json/write.h"
#include "util/result/result.h"

namespace quv::core {

// How to install an item, as the JSON value that was read: nothing checks it
// when a catalog is read, and it is written back with the keys of each object
// sorted. The install operation reads "kind", "provider", "owner", "slug",
// "repo", "revision", "directory", "folder" and "config".
using InstallRecipe = nlohmann::json;

class StoredRecipe {
public:
    StoredRecipe() = default;
    StoredRecipe(std::nullopt_t) { }
    StoredRecipe(std::optional<InstallRecipe> recipe)
        : m_value(recipe ? new InstallRecipe(std::move(*recipe)) : nullptr)
    {
    }
    // Anything a recipe is made from, as `std::optional` takes it.
    template<typename From>
    requires(!std::same_as<std::remove_cvref_t<From>, StoredRecipe>
        && !std::same_as<std::remove_cvref_t<From>, std::optional<InstallRecipe>>
        && !std::same_as<std::remove_cvref_t<From>, std::nullopt_t>
        && std::constructible_from<InstallRecipe, From>)
    StoredRecipe(From&& recipe)
        : m_value(new InstallRecipe(std::forward<From>(recipe)))
    {
    }
    // A recipe kept as the JSON text of a value already checked.
    [[nodiscard]] static StoredRecipe from_json_text(Text json);

    StoredRecipe(const StoredRecipe& other);
    StoredRecipe(StoredRecipe&& other) noexcept;
    StoredRecipe& operator=(const StoredRecipe& other);
    StoredRecipe& operator=(StoredRecipe&& other) noexcept;
    ~StoredRecipe();

    [[nodiscard]] bool has_value() const { return !m_json.empty() || m_value.load() != nullptr; }
    explicit operator bool() const { return has_value(); }
    // Whether the recipe is JSON null; false when there is none.
    [[nodiscard]] bool is_null() const;

    // A copy of the recipe, converted afresh from its text; only while there
    // is one. For answers, which write many items once each.
    [[nodiscard]] InstallRecipe value() const;
    // The recipe itself; only while there is one. Converted from its text on
    // the first call and kept from then on, for the item at hand.
    [[nodiscard]] const InstallRecipe& operator*() const;
    const InstallRecipe* operator->() const { return &**this; }
    // The recipe to change in place; from then on it is held as a value.
    [[nodiscard]] InstallRecipe& operator*();
    InstallRecipe* operator->() { return &**this; }
    void reset() { release(); }

    friend bool operator==(const StoredRecipe& a, const StoredRecipe& b);
    friend bool operator==(const StoredRecipe& a, const std::optional<InstallRecipe>& b);
    friend bool operator==(const StoredRecipe& a, const InstallRecipe& b) { return a && a.value() == b; }

private:
    void release();

    // The JSON text when the recipe was read, else empty.
    Text m_json;
    // Owned: the recipe when code set it, or once converted from `m_json`.
    // Items are read by many threads at once, so the first conversion is
    // published with one compare-and-swap.
    mutable std::atomic<InstallRecipe*> m_value { nullptr };
};

// null reads as none, as for `std::optional`.
[[nodiscard]] Status read_value(util::json::Value& value, StoredRecipe& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const StoredRecipe& recipe);

} // namespace quv::core
