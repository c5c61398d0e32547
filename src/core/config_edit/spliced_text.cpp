#include "core/config_edit/spliced_text.h"

#include <algorithm>

namespace quv::core::config_edit {

SplicedText::SplicedText(std::string whole)
    : m_whole(std::move(whole))
{
}

SplicedText::SplicedText(std::string_view base, std::vector<Splice> splices)
    : m_base(base)
    , m_splices(std::move(splices))
{
    std::ranges::sort(m_splices, {}, &Splice::begin);
}

std::size_t SplicedText::size() const
{
    auto size = base().size();
    for (const auto& splice : m_splices)
        size = size - (splice.end - splice.begin) + splice.text.size();
    return size;
}

std::vector<std::string_view> SplicedText::pieces() const
{
    auto text = base();
    std::vector<std::string_view> pieces;
    std::size_t at = 0;
    for (const auto& splice : m_splices) {
        pieces.push_back(text.substr(at, splice.begin - at));
        pieces.emplace_back(splice.text);
        at = splice.end;
    }
    pieces.push_back(text.substr(at));
    std::erase_if(pieces, [](std::string_view piece) { return piece.empty(); });
    return pieces;
}

std::size_t SplicedText::kept_prefix() const
{
    return m_splices.empty() ? base().size() : m_splices.front().begin;
}

std::string SplicedText::str() const
{
    std::string out;
    out.reserve(size());
    for (auto piece : pieces())
        out.append(piece);
    return out;
}

} // namespace quv::core::config_edit
