#include "unicode_classes.h"

#include <cstdio>
#include <fstream>
#include <iostream>

// Writes the shared character classes to the file named by the one argument.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: unicode_classes <path of data/unicode-classes.json>\n");
        return 2;
    }
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << quv::tools::unicode_classes_json();
    file.close();
    if (!file) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
