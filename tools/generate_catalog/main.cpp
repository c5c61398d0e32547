// Writes the generated catalog document to standard output.

#include <cstdio>

#include "generate_catalog.h"

int main()
{
    std::string document = quv::tools::generate_catalog_document();
    return std::fwrite(document.data(), 1, document.size(), stdout) == document.size() ? 0 : 1;
}
