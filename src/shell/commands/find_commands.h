#pragma once

// The skill finder's commands: choosing a project folder, inspecting it and
// looking its needs up in the site's finder. Their outcomes travel inside
// the answers; a folder the finder cannot use is the only failure.

#include <memory>

#include "dispatch/dispatcher.h"
#include "platform/folder_picker.h"
#include "shell/native/native.h"
#include "util/http/endpoints.h"

namespace quv::shell {

Status bind_find_commands(dispatch::Dispatcher& dispatcher, std::shared_ptr<const Native> native,
    util::http::Endpoints endpoints, platform::FolderPicker& picker);

} // namespace quv::shell
