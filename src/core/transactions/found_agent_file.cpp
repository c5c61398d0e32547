/*
 * Reads an agent's file and the change's copy of it on demand, and keeps each outcome so that
 * later callers decide on the same bytes.
 */
#include "core/transactions/found_agent_file.h"

#include "core/backups/backup_name.h"
#include "core/backups/backups_folder.h"
#include "core/files/read_optional.h"
#include "util/crypto/digest.h"

namespace quv::core::transactions {

namespace {

Result<std::optional<FoundAgentFile::Text>> read_text(const std::filesystem::path& path)
{
    auto bytes = QUV_TRY(read_optional(path));
    if (!bytes)
        return std::nullopt;
    // Taken before the bytes are moved into the answer.
    auto digest = util::crypto::sha256_hex(*bytes);
    return FoundAgentFile::Text { std::move(*bytes), std::move(digest) };
}

} // namespace

const Result<std::optional<FoundAgentFile::Text>>& FoundAgentFile::text()
{
    if (!m_read)
        m_read = read_text(m_path);
    return *m_read;
}

const FileBytes* FoundAgentFile::copy()
{
    if (!m_copy) {
        // Marks the copy as tried before reading, so a failed read is kept as "none" and not
        // repeated.
        m_copy.emplace();
        if (m_copy_path) {
            if (auto bytes = read_optional_bytes(*m_copy_path))
                *m_copy = std::move(*bytes);
        }
    }
    // The outer optional says whether a read was tried, the inner one whether it gave bytes. The
    // pointer is into this object.
    return *m_copy ? &**m_copy : nullptr;
}

FoundAgentFile agent_file_of(const Manager& manager, const PendingChange& pending)
{
    std::optional<std::filesystem::path> copy;
    if (pending.new_file && pending.new_file->backup) {
        const auto& name = *pending.new_file->backup;
        // A name with a slash could lead out of the backups folder; a refused name leaves the
        // change without a copy.
        if (name.find('/') == std::string::npos && parse_backup_name(name))
            copy = backups_folder(manager.state_dir()) / name;
    }
    return FoundAgentFile(pending.record.path, std::move(copy));
}

} // namespace quv::core::transactions
