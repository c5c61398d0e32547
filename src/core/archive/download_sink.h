#pragma once

// Collects a downloaded archive in memory, refusing it as early as possible:
// an error status or an announced length over the limit ends the transfer
// before any body byte is kept.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "util/http/failure_text.h"
#include "util/http/message.h"

namespace quv::core {

class DownloadSink final : public util::http::BodySink {
public:
    // `refusal` words the failure for a status of 400 or above.
    DownloadSink(std::uint64_t limit, std::function<std::string(int status)> refusal)
        : m_limit(limit)
        , m_refusal(std::move(refusal))
    {
    }

    // Called after every piece with the bytes so far.
    void on_piece(std::function<void(std::uint64_t received)> callback) { m_on_piece = std::move(callback); }

    Status accept_head(const util::http::Head& head) override;
    Status accept(std::string_view piece) override;

    std::optional<std::uint64_t> announced() const { return m_announced; }
    std::string& bytes() { return m_bytes; }
    // Whether the peer's answer had begun: a failure after it is a cut
    // download.
    util::http::AnswerBegun begun() const { return m_begun; }

private:
    std::uint64_t m_limit;
    std::function<std::string(int status)> m_refusal;
    std::function<void(std::uint64_t)> m_on_piece;
    std::optional<std::uint64_t> m_announced;
    std::string m_bytes;
    util::http::AnswerBegun m_begun { util::http::AnswerBegun::No };
};

// The refusal of an archive over its size limit, announced or read.
inline constexpr const char* archive_too_large = "Arşiv boyutu sınırı aşıldı.";

} // namespace quv::core
