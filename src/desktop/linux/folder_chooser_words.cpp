/*
 * Returns one of two constant word sets by exact language code; both last for the whole program,
 * so the reference stays valid.
 */
#include "desktop/linux/folder_chooser_words.h"

namespace quv::desktop::linux_host {
namespace {

constexpr FolderChooserWords english_chooser { "Choose a folder", "_Select", "_Cancel" };
constexpr FolderChooserWords turkish_chooser { "Bir klasör seç", "_Seç", "_Vazgeç" };

} // namespace

const FolderChooserWords& folder_chooser_words(std::string_view language)
{
    return language == "tr" ? turkish_chooser : english_chooser;
}

} // namespace quv::desktop::linux_host
