/*
 * Lays out a device folder in a temporary directory for each case, then checks whether
 * ask_for_cpu_painting asks for the CPU, given that folder and the user's choice. In these cases
 * it does so only when no entry is a render node and the user chose nothing.
 */
#include "desktop/linux/page_painting.h"

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace quv::desktop::linux_host {
namespace {

struct PaintingCase {
    std::string name;
    // The device folder's entries; none means the folder does not exist.
    std::optional<std::vector<std::string>> devices;
    // Null means no choice was made. Both "0" and "1" expect false, so it is the presence of a
    // choice that counts here, not its value.
    const char* user_choice;
    bool on_cpu;
};

class PagePainting : public ::testing::TestWithParam<PaintingCase> { };

TEST_P(PagePainting, asks_for_the_cpu_only_without_a_render_node_and_without_a_choice_of_the_user)
{
    const auto& given = GetParam();
    testing::TempFolder folder;
    auto dri = folder.path() / "dri";
    // An empty list still creates the folder, while nullopt leaves the path missing. The entries
    // are empty ordinary files, so only their names can mark a render node.
    if (given.devices) {
        std::filesystem::create_directories(dri);
        for (const auto& device : *given.devices)
            std::ofstream(dri / device) << "";
    }
    EXPECT_EQ(ask_for_cpu_painting(dri, given.user_choice), given.on_cpu);
}

INSTANTIATE_TEST_SUITE_P(Machines, PagePainting,
    ::testing::Values(PaintingCase { "no_device_folder", std::nullopt, nullptr, true },
        PaintingCase { "empty_device_folder", std::vector<std::string> {}, nullptr, true },
        // A display card without a render node offers Mesa no GPU to draw with.
        PaintingCase { "display_card_only", std::vector<std::string> { "card0" }, nullptr, true },
        PaintingCase { "render_node", std::vector<std::string> { "card0", "renderD128" }, nullptr, false },
        PaintingCase { "second_render_node", std::vector<std::string> { "renderD129" }, nullptr, false },
        PaintingCase { "user_chose_gpu", std::nullopt, "0", false },
        PaintingCase { "user_chose_cpu_already", std::vector<std::string> { "renderD128" }, "1", false }),
    [](const ::testing::TestParamInfo<PaintingCase>& info) { return info.param.name; });

} // namespace
} // namespace quv::desktop::linux_host
