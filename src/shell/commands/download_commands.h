#pragma once

// Saving a file the page hands over (an exported skill) into the user's
// download folder: under a cleaned name, and never over a file already there.

#include <filesystem>
#include <string>
#include <string_view>

#include "dispatch/dispatcher.h"
#include "util/result/result.h"

namespace quv::shell {

// The name a download is saved under: letters, digits, ".", "-" and "_"
// kept, anything else (path separators included) made "-", no leading dot,
// at most 120 bytes; "download" when nothing is left.
std::string clean_download_name(std::string_view name);

// Writes the text as a new file in the folder (created when missing). A
// name already taken gets " (2)", " (3)"… before its extension; an existing
// file is never opened for writing. Answers the path written.
Result<std::filesystem::path> save_download(
    const std::filesystem::path& folder, std::string_view name, std::string_view text);

// "save_download" {name, text}: answers the path written.
Status bind_download_commands(dispatch::Dispatcher& dispatcher, std::filesystem::path folder);

} // namespace quv::shell
