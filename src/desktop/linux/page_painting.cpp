/*
 * Looks for a GPU render node in the device folder and, finding none, sets WebKit's switch unless
 * the environment already holds it.
 */
#include "desktop/linux/page_painting.h"

#include <cstdlib>
#include <string_view>
#include <system_error>

namespace quv::desktop::linux_host {

bool has_render_node(const std::filesystem::path& dri_folder)
{
    // With the error code, a missing or unreadable folder throws nothing and counts as having no
    // render node.
    std::error_code error;
    for (std::filesystem::directory_iterator entry(dri_folder, error), end; !error && entry != end;
         entry.increment(error))
        if (std::string_view(entry->path().filename().native()).starts_with("renderD"))
            return true;
    return false;
}

bool ask_for_cpu_painting(const std::filesystem::path& dri_folder, const char* user_choice)
{
    return user_choice == nullptr && !has_render_node(dri_folder);
}

void choose_page_painting()
{
    if (ask_for_cpu_painting("/dev/dri", std::getenv(cpu_painting_variable)))
        ::setenv(cpu_painting_variable, "1", 0);
}

} // namespace quv::desktop::linux_host
