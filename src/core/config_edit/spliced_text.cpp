/*
 * Holds an edited text as a base plus replaced ranges and yields it in pieces, or joined on
 * request. `pieces` and `kept_prefix` take the splices from left to right, so they depend on the
 * constructor's sort. `splices_from` goes the other way and expresses an edited text as
 * replacements within a given original.
 */
#include "core/config_edit/spliced_text.h"

#include <algorithm>

#include "util/text/utf8.h"

namespace quv::core::config_edit {

// `m_base` stays empty: `base()` derives its view from `m_whole` at each call, so a copied or
// moved object refers to its own string.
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
    // Pure insertions and removals, and splices at either end of the base, leave empty views
    // behind.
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

std::vector<Splice> splices_from(std::string_view original, const SplicedText& text)
{
    // Compares address and length, not content. On a match the splices' offsets already count from
    // `original` and no scan is needed.
    if (text.base().data() == original.data() && text.base().size() == original.size())
        return text.splices();
    std::string joined;
    std::string_view whole = text.base();
    if (!text.splices().empty()) {
        joined = text.str();
        whole = joined;
    }
    auto shared = std::min(original.size(), whole.size());
    std::size_t start = 0;
    while (start < shared && original[start] == whole[start])
        ++start;
    std::size_t end = 0;
    // The bound keeps the shared end from overlapping the shared start: from `aa` to `aaa` the
    // start takes 2, the end 0, and the splice inserts one `a` at offset 2.
    while (end < shared - start && original[original.size() - 1 - end] == whole[whole.size() - 1 - end])
        ++end;
    // Changing é to è shares the lead byte, which would put the cut inside the character; stepping
    // back moves it in front.
    while (start > 0 && start < whole.size() && util::text::is_continuation_byte(whole[start]))
        --start;
    while (end > 0 && util::text::is_continuation_byte(whole[whole.size() - end]))
        --end;
    return { Splice {
        start, original.size() - end, std::string(whole.substr(start, whole.size() - end - start)) } };
}

} // namespace quv::core::config_edit
