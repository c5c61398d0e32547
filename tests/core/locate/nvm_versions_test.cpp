/*
 * Checks that the node versions under .nvm/versions/node in a given home come back as bin paths,
 * newest first. Each test builds its own temporary home, and bins() spells the expected paths in
 * the order given, so a comparison covers order as well as content.
 */
#include "core/locate/nvm_versions.h"

#include <gtest/gtest.h>

#include "core/support/files.h"

namespace quv::core::locate {
namespace {

using quv::testing::TempFolder;

std::vector<std::filesystem::path> bins(const TempFolder& home, std::initializer_list<std::string_view> names)
{
    std::vector<std::filesystem::path> folders;
    for (auto name : names)
        folders.push_back(home.path() / ".nvm/versions/node" / name / "bin");
    return folders;
}

TEST(NvmVersions, lists_newest_first_and_skips_names_without_v)
{
    TempFolder home;
    // Sorted as text, v9.0.0 would come before v20.1.0, so this set needs numbers compared.
    for (auto name : { "v9.0.0", "v18.2.0", "v20.1.0", "system" })
        std::filesystem::create_directories(home.path() / ".nvm/versions/node" / name);
    EXPECT_EQ(nvm_versions(home.path()), bins(home, { "v20.1.0", "v18.2.0", "v9.0.0" }));
}

TEST(NvmVersions, a_shorter_key_is_older_and_bad_pieces_count_as_zero)
{
    TempFolder home;
    for (auto name : { "v20", "v20.0.0", "vv21.x" })
        std::filesystem::create_directories(home.path() / ".nvm/versions/node" / name);
    // vv21.x counts as 21 then 0 and leads.
    EXPECT_EQ(nvm_versions(home.path()), bins(home, { "vv21.x", "v20.0.0", "v20" }));
}

TEST(NvmVersions, is_empty_without_nvm)
{
    TempFolder home;
    EXPECT_TRUE(nvm_versions(home.path()).empty());
}

} // namespace
} // namespace quv::core::locate
