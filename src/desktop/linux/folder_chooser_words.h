#pragma once

// The words of the folder chooser that the window gives it: its title, which
// names it among the windows (GTK would otherwise name it after the
// program), and its two buttons, which GTK would word in the desktop's
// language. An underscore marks the letter that presses the button.

#include <string_view>

namespace quv::desktop::linux_host {

struct FolderChooserWords {
    std::string_view title;
    std::string_view accept;
    std::string_view cancel;
};

// The words in `language` ("tr" for Turkish; English for any other).
const FolderChooserWords& folder_chooser_words(std::string_view language);

} // namespace quv::desktop::linux_host
