#pragma once

// Where a test finds files of the source and build trees. CTest names the two
// roots in the environment and the tests name paths below them, so no
// absolute path reaches a compile line and a clone in another folder reuses
// the compiler cache.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace quv::testing {

// The root named by the environment variable, or a clear stop when the test
// runs outside CTest without it.
inline std::filesystem::path root_from_environment(const char* variable)
{
    const char* root = std::getenv(variable);
    if (!root || !*root) {
        std::fprintf(
            stderr, "%s is not set: run the test through ctest or set it to the root folder\n", variable);
        std::exit(2);
    }
    return root;
}

inline std::filesystem::path source_path(std::string_view relative)
{
    return root_from_environment("QUV_SOURCE_DIR") / relative;
}

// The whole file below the source root; empty when it cannot be read.
inline std::string read_source_file(std::string_view relative)
{
    std::ifstream file(source_path(relative), std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

inline std::filesystem::path build_path(std::string_view relative)
{
    return root_from_environment("QUV_BUILD_DIR") / relative;
}

} // namespace quv::testing
