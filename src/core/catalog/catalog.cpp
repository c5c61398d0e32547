#include <algorithm>
#include <span>

#include "core/catalog/builtin.h"
#include "core/catalog/item.h"
#include "util/json/read.h"
#include "util/json/record.h"

namespace quv::core {

namespace {

// The document's items go after any the catalog holds before the read (the
// leading items of `read_builtin`); a catalog read afresh holds none.
constexpr util::json::Field<Catalog> items_field()
{
    auto items = util::json::field<&Catalog::items>("items");
    items.read = [](util::json::Value& value, Catalog& out, util::json::Cursor& cursor) {
        return util::json::read_appended(value, out.items, cursor);
    };
    return items;
}

constexpr util::json::Record<Catalog, 3> catalog_record { "struct Catalog",
    {
        items_field(),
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

Result<Catalog> Catalog::read_builtin(std::vector<Item> leading)
{
    Catalog catalog;
    catalog.items = std::move(leading);
    QUV_TRY(util::json::read_padded_into(catalog, builtin_catalog_text()));
    return catalog;
}

void Catalog::add_install_recipes(std::size_t first)
{
    for (auto& item : std::span(items).subspan(std::min(first, items.size())))
        if (!item.install)
            item.install = clawhub_recipe(item);
}

} // namespace quv::core
