// The build's packer: reads the catalog document, gives each item the
// registry recipe it qualifies for, and writes the pack the program embeds,
// and the counts the overview reports of those items.
// Usage: quv-pack-catalog CATALOG.json OUT.pack OUT.counts

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/catalog/item.h"
#include "core/catalog/pack.h"
#include "core/files/write_atomic.h"
#include "core/overview/counts_pack.h"
#include "core/overview/overview.h"

namespace {

// Kept beyond what the overview shows, so that the few items put in front of
// the catalog at start-up can be added to the counts without counting the
// catalog again.
constexpr std::size_t kept_beyond_shown = 64;

quv::Result<std::string> counts_of(const quv::core::Catalog& catalog)
{
    using namespace quv::core;
    return pack_counts(count_items(catalog.items,
        { overview_author_limit + kept_beyond_shown, overview_tag_limit + kept_beyond_shown,
            overview_featured_limit }));
}

int write(const char* program, const char* path, const quv::Result<std::string>& bytes)
{
    if (!bytes) {
        std::fprintf(stderr, "%s: %s: %s\n", program, path, bytes.error().c_str());
        return 1;
    }
    if (auto written = quv::core::write_atomic(std::filesystem::absolute(path), *bytes); !written) {
        std::fprintf(stderr, "%s: %s: %s\n", program, path, written.error().c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s CATALOG.json OUT.pack OUT.counts\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    auto catalog = quv::core::Catalog::read(text);
    if (!catalog) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], catalog.error().c_str());
        return 1;
    }
    catalog->add_install_recipes();
    if (int failed = write(argv[0], argv[2], quv::core::pack_catalog(*catalog)))
        return failed;
    return write(argv[0], argv[3], counts_of(*catalog));
}
