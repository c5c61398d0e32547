#pragma once

// The title of the folder chooser, which names it among the windows (GTK
// would otherwise name it after the program).

#include <string_view>

namespace quv::desktop::linux_host {

// The title in `language` ("tr" for Turkish; English for any other).
std::string_view folder_chooser_title(std::string_view language);

} // namespace quv::desktop::linux_host
