#pragma once

// Hands a checked link or an existing folder to the desktop's default
// application. No shell is involved: the target is one argument, never text
// that a command line could reinterpret.

#include <filesystem>
#include <string>

#include "util/result/result.h"

namespace quv::platform {

class Opener {
public:
    virtual ~Opener() = default;
    virtual Status open_link(const std::string& url) = 0;
    virtual Status open_folder(const std::filesystem::path& folder) = 0;
};

} // namespace quv::platform
