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

using quv::Result;

// The index of the items the program reads from `pack`, folded as the
// program folds them.
Result<std::string> index_pack(const std::string& pack)
{
    quv::core::Catalog read;
    QUV_TRY(quv::core::unpack_catalog_into(pack, read));
    std::vector<quv::core::FoldedItem> folded;
    folded.reserve(read.items.size());
    for (const auto& item : read.items)
        folded.push_back(quv::core::fold_item(item));
    quv::core::WordStartIndex index(folded);
    return quv::core::pack_word_starts(
        index.own_entries(), static_cast<std::uint32_t>(folded.size()), pack.size());
}

// Kept beyond what the overview shows, so that the few items put in front of
// the catalog at start-up can be added to the counts without counting the
// catalog again.
constexpr std::size_t kept_beyond_shown = 64;

Result<std::string> counts_pack(const quv::core::Catalog& catalog)
{
    using namespace quv::core;
    return pack_counts(count_items(catalog.items,
        { overview_author_limit + kept_beyond_shown, overview_tag_limit + kept_beyond_shown,
            overview_featured_limit }));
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
    auto catalog = quv::core::Catalog::read(text);
    if (catalog)
        catalog->add_install_recipes();
    auto pack = catalog.and_then([](const quv::core::Catalog& read) { return quv::core::pack_catalog(read); });
    if (!pack) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], pack.error().c_str());
        return 1;
    }
    auto counts = counts_pack(*catalog);
    if (!counts) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], counts.error().c_str());
        return 1;
    }
    auto words = index_pack(*pack);
    if (!words) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], words.error().c_str());
        return 1;
    }
    for (auto [path, bytes] :
        { std::pair { argv[2], &*pack }, std::pair { argv[3], &*words }, std::pair { argv[4], &*counts } })
        if (auto written = quv::core::write_atomic(std::filesystem::absolute(path), *bytes); !written) {
            std::fprintf(stderr, "%s: %s: %s\n", argv[0], path, written.error().c_str());
            return 1;
        }
    return 0;
}
