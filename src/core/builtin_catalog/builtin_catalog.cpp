/*
 * Gives access to the catalog data embedded in the program, delimited by pairs of begin and end
 * symbols. The pack is unpacked behind any leading items, and the word-start index is matched to
 * that tail by counting back from the end of the catalog.
 */
#include "core/builtin_catalog/builtin_catalog.h"

#include <cstddef>

#include "core/catalog/pack.h"
#include "core/overview/counts_pack.h"

// Laid down by builtin_catalog.S.
extern "C" const char quv_builtin_catalog_begin[];
extern "C" const char quv_builtin_catalog_end[];
extern "C" const char quv_builtin_word_starts_begin[];
extern "C" const char quv_builtin_word_starts_end[];
extern "C" const char quv_builtin_counts_begin[];
extern "C" const char quv_builtin_counts_end[];

namespace quv::core {

namespace {

std::string_view embedded(const char* begin, const char* end)
{
    return { begin, std::size_t(end - begin) };
}

} // namespace

std::string_view builtin_catalog_pack()
{
    return embedded(quv_builtin_catalog_begin, quv_builtin_catalog_end);
}

std::string_view builtin_word_starts_bytes()
{
    return embedded(quv_builtin_word_starts_begin, quv_builtin_word_starts_end);
}

Result<PackedPart> builtin_packed_part(const Catalog& catalog)
{
    auto word_starts
        = QUV_TRY(PackedWordStarts::open(builtin_word_starts_bytes(), builtin_catalog_pack().size()));
    auto items = catalog.items.size();
    // Checked first because the unsigned subtraction below would wrap. With 1,003 items and 1,000
    // in the index, the compiled-in part begins at 3. Only the count is compared, not the items.
    if (items < word_starts.items())
        return fail("the catalog is shorter than the compiled-in one");
    return PackedPart { items - word_starts.items(), word_starts };
}

const CatalogCounts* builtin_catalog_counts()
{
    // Unpacked on the first call and kept for the program's life, so the returned pointer stays
    // valid. A failure is kept too, and later calls answer null without another try.
    static const auto counts = unpack_counts(embedded(quv_builtin_counts_begin, quv_builtin_counts_end));
    return counts ? &*counts : nullptr;
}

Result<Catalog> read_builtin_catalog(std::vector<Item> leading)
{
    Catalog catalog;
    catalog.items.assign(std::make_move_iterator(leading.begin()), std::make_move_iterator(leading.end()));
    QUV_TRY(unpack_catalog_into(builtin_catalog_pack(), catalog));
    return catalog;
}

} // namespace quv::core
