#include <algorithm>
#include <span>

#include "core/catalog/item.h"
#include "util/json/read.h"
#include "util/json/record.h"

namespace quv::core {

namespace {

constexpr util::json::Record<Catalog, 3> catalog_record { "struct Catalog",
    {
        util::json::field<&Catalog::items>("items"),
        util::json::field<&Catalog::source>("source"),
        util::json::field<&Catalog::generated_at>("generatedAt"),
    } };

} // namespace

const util::json::Table<Catalog> Catalog::json_table = catalog_record;

// The document puts its two short members before the long item list, so a
// reader of the file sees where it came from first.
void write_value(util::json::Ordered& out, const Catalog& catalog)
{
    out = util::json::Ordered::object();
    out["generatedAt"] = catalog.generated_at;
    out["source"] = catalog.source;
    util::json::write_value(out["items"], catalog.items);
}

Result<Catalog> Catalog::read(std::string_view text)
{
    return util::json::read_text<Catalog>(text);
}

void Catalog::add_install_recipes(std::size_t first)
{
    for (auto& item : std::span(items).subspan(std::min(first, items.size())))
        if (!item.install)
            if (auto recipe = clawhub_recipe_text(item))
                item.install = StoredRecipe::from_json_text(Text(*recipe));
}

} // namespace quv::core
