/*
 * Matches the language code exactly, so "tr" gets Turkish and "tr-TR" English.
 */
#include "desktop/linux/folder_chooser_title.h"

namespace quv::desktop::linux_host {

std::string_view folder_chooser_title(std::string_view language)
{
    return language == "tr" ? "Bir klasör seç" : "Choose a folder";
}

} // namespace quv::desktop::linux_host
