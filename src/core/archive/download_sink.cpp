/*
 * Checks the head of an answer before its body, then gathers the pieces in one buffer and reports
 * the running size.
 */
#include "core/archive/download_sink.h"

namespace quv::core {

Status DownloadSink::accept_head(const util::http::Head& head)
{
    // Set before the refusals below, so a refused answer still counts as begun.
    m_begun = util::http::AnswerBegun::Yes;
    if (head.status >= 400)
        return fail(m_refusal(head.status));
    m_announced = head.content_length;
    if (m_announced && *m_announced > m_limit)
        return fail(archive_too_large);
    // Reserving only after the limit check keeps an oversized announcement from claiming memory.
    if (m_announced)
        m_bytes.reserve(*m_announced);
    return {};
}

Status DownloadSink::accept(std::string_view piece)
{
    m_bytes.append(piece);
    if (m_on_piece)
        m_on_piece(m_bytes.size());
    return {};
}

} // namespace quv::core
