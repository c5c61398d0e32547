#pragma once

#include "platform/opener.h"

namespace quv::desktop::linux_host {

// Opens through GIO's default-application launcher.
class GioOpener final : public platform::Opener {
public:
    Status open_link(const std::string& url) override;
    Status open_folder(const std::filesystem::path& folder) override;
};

} // namespace quv::desktop::linux_host
