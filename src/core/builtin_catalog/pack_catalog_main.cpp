// The build's packer: reads the catalog document, gives each item the
// registry recipe it qualifies for, and writes the pack the program embeds,
// then the word-start index of the items as the program reads them back
// from that pack.
// Usage: quv-pack-catalog CATALOG.json OUT.pack OUT.words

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

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s CATALOG.json OUT.pack OUT.words\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    auto pack = quv::core::Catalog::read(text).and_then([](quv::core::Catalog catalog) {
        catalog.add_install_recipes();
        return quv::core::pack_catalog(catalog);
    });
    if (!pack) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], pack.error().c_str());
        return 1;
    }
    auto words = index_pack(*pack);
    if (!words) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], words.error().c_str());
        return 1;
    }
    for (auto [path, bytes] : { std::pair { argv[2], &*pack }, std::pair { argv[3], &*words } })
        if (auto written = quv::core::write_atomic(std::filesystem::absolute(path), *bytes); !written) {
            std::fprintf(stderr, "%s: %s: %s\n", argv[0], path, written.error().c_str());
            return 1;
        }
    return 0;
}
