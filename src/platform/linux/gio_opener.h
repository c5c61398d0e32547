#pragma once

#include "platform/opener.h"

namespace quv::platform::linux_host {

// Opens through GIO's default-application launcher.
class GioOpener final : public Opener {
public:
    Status open_link(const std::string& url) override;
    Status open_folder(const std::filesystem::path& folder) override;
};

} // namespace quv::platform::linux_host
