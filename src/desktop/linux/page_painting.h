#pragma once

// How WebKit paints the pages. By default it rasterises them with Skia on the
// GPU. Where the only GL is Mesa's software rasteriser (no GPU render node, as
// under Xvfb or in a virtual machine without a GPU), each new kind of shape is
// compiled through LLVM on WebKit's painting threads and the page's main thread
// waits for them: a screen seen for the first time (the workspace after
// signing in) then takes most of a second to paint and to read its answers.
// Skia's CPU rasteriser paints the same screens at once.

#include <filesystem>

namespace quv::desktop::linux_host {

// WebKit's own switch; a value the user set is left as it is.
inline constexpr const char* cpu_painting_variable = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";

// Whether `dri_folder` (normally /dev/dri) offers a GPU render node.
[[nodiscard]] bool has_render_node(const std::filesystem::path& dri_folder);

// Whether the application asks for CPU painting: when there is no GPU render
// node and the user has not set WebKit's switch either way.
[[nodiscard]] bool ask_for_cpu_painting(const std::filesystem::path& dri_folder, const char* user_choice);

// Sets WebKit's switch when pages should be painted on the CPU. Called before
// the first web view and before any thread starts, since it changes the
// environment the web processes inherit.
void choose_page_painting();

} // namespace quv::desktop::linux_host
