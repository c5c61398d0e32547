#include "core/transactions/found_agent_file.h"

#include "core/files/read_optional.h"
#include "util/crypto/digest.h"

namespace quv::core::transactions {

namespace {

Result<std::optional<FoundAgentFile::Text>> read_text(const std::filesystem::path& path)
{
    auto bytes = QUV_TRY(read_optional(path));
    if (!bytes)
        return std::nullopt;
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
        m_copy.emplace();
        if (m_copy_path) {
            if (auto bytes = read_optional_bytes(*m_copy_path))
                *m_copy = std::move(*bytes);
        }
    }
    return *m_copy ? &**m_copy : nullptr;
}

} // namespace quv::core::transactions
