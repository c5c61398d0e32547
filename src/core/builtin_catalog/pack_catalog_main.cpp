// The build's packer: reads the catalog document, gives each item the
// registry recipe it qualifies for, and writes the pack the program embeds,
// then the word-start index of the items as the program reads them back
// from that pack, and the counts the overview reports of those items.
// Usage: quv-pack-catalog CATALOG.json OUT.pack OUT.words OUT.counts

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/catalog/item.h"
#include "core/catalog/pack.h"
#include "core/files/write_atomic.h"
#include "core/overview/counts_pack.h"
#include "core/overview/overview.h"
#include "core/query/packed_word_starts.h"
#include "core/query/relevance.h"
#include "core/query/word_start_index.h"

namespace {

using namespace quv::core;

// Kept beyond what the overview shows, so that the few items put in front of
// the catalog at start-up can be added to the counts without counting the
// catalog again.
constexpr std::size_t kept_beyond_shown = 64;

// The index of the items, folded as the program folds them.
std::string word_starts_of(const Catalog& catalog, std::size_t pack_size)
{
    std::vector<FoldedItem> folded;
    folded.reserve(catalog.items.size());
    for (const auto& item : catalog.items)
        folded.push_back(fold_item(item));
    WordStartIndex index(folded);
    return pack_word_starts(index.own_entries(), static_cast<std::uint32_t>(folded.size()), pack_size);
}

struct Products {
    std::string pack;
    std::string words;
    std::string counts;
};

// The pack of the document, then the word starts and the counts of the
// items as the program reads them back from that pack.
quv::Result<Products> products_of(std::string_view document)
{
    auto catalog = QUV_TRY(Catalog::read(document));
    catalog.add_install_recipes();
    Products made;
    made.pack = QUV_TRY(pack_catalog(catalog));
    Catalog read;
    QUV_TRY(unpack_catalog_into(made.pack, read));
    made.words = word_starts_of(read, made.pack.size());
    made.counts = QUV_TRY(pack_counts(count_items(read.items,
        { overview_author_limit + kept_beyond_shown, overview_tag_limit + kept_beyond_shown,
            overview_featured_limit })));
    return made;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s CATALOG.json OUT.pack OUT.words OUT.counts\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    auto made = products_of(text);
    if (!made) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], made.error().c_str());
        return 1;
    }
    for (auto [path, bytes] : { std::pair { argv[2], &made->pack }, std::pair { argv[3], &made->words },
             std::pair { argv[4], &made->counts } })
        if (auto written = write_atomic(std::filesystem::absolute(path), *bytes); !written) {
            std::fprintf(stderr, "%s: %s: %s\n", argv[0], path, written.error().c_str());
            return 1;
        }
    return 0;
}
