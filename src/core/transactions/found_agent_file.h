#pragma once

// The agent's file of a configuration change as recovery finds it, read
// once for both the decision on the change and the removal of its new file,
// and the copy the change kept of the file it read.

#include <filesystem>
#include <optional>
#include <string>

#include "core/files/file_bytes.h"
#include "core/manager/manager.h"
#include "core/transactions/pending_change.h"
#include "util/result/result.h"

namespace quv::core::transactions {

class FoundAgentFile {
public:
    struct Text {
        std::string bytes;
        // 64 lower-case hexadecimal digits of the SHA-256 of `bytes`.
        std::string digest;
    };

    // `copy`: the path of the change's copy of the file it read, where it
    // kept one.
    explicit FoundAgentFile(
        std::filesystem::path path, std::optional<std::filesystem::path> copy = std::nullopt)
        : m_path(std::move(path))
        , m_copy_path(std::move(copy))
    {
    }

    // The file's text, none where it is missing; read at the first call and
    // kept, a failure to read it as much as the text.
    [[nodiscard]] const Result<std::optional<Text>>& text();

    // The copy's bytes, none where there is none or it cannot be read; read
    // at the first call and kept. Unchecked: whoever uses them tells by a
    // digest whether they are the text the change read.
    [[nodiscard]] const FileBytes* copy();

private:
    std::filesystem::path m_path;
    std::optional<Result<std::optional<Text>>> m_read;
    std::optional<std::filesystem::path> m_copy_path;
    std::optional<std::optional<FileBytes>> m_copy;
};

// The agent's file of the change, with the change's copy of the file it
// read: a backup's name in the backups folder.
[[nodiscard]] FoundAgentFile agent_file_of(const Manager& manager, const PendingChange& pending);

} // namespace quv::core::transactions
