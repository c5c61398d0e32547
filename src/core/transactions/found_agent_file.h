#pragma once

// The agent's file of a configuration change as recovery finds it, read
// once for both the decision on the change and the removal of its new file.

#include <filesystem>
#include <optional>
#include <string>

#include "util/result/result.h"

namespace quv::core::transactions {

class FoundAgentFile {
public:
    struct Text {
        std::string bytes;
        // 64 lower-case hexadecimal digits of the SHA-256 of `bytes`.
        std::string digest;
    };

    explicit FoundAgentFile(std::filesystem::path path)
        : m_path(std::move(path))
    {
    }

    // The file's text, none where it is missing; read at the first call and
    // kept, a failure to read it as much as the text.
    [[nodiscard]] const Result<std::optional<Text>>& text();

private:
    std::filesystem::path m_path;
    std::optional<Result<std::optional<Text>>> m_read;
};

} // namespace quv::core::transactions
