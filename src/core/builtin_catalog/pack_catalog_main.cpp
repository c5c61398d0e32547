// The build's packer: reads the catalog document, gives each item the
// registry recipe it qualifies for, and writes the pack the program embeds.
// Usage: quv-pack-catalog CATALOG.json OUT.pack

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/catalog/item.h"
#include "core/catalog/pack.h"
#include "core/files/write_atomic.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s CATALOG.json OUT.pack\n", argv[0]);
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
    if (auto written = quv::core::write_atomic(std::filesystem::absolute(argv[2]), *pack); !written) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[2], written.error().c_str());
        return 1;
    }
    return 0;
}
