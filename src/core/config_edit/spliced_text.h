#pragma once

// A text as an edit leaves it: the original with a few byte ranges replaced,
// kept as the original's untouched ranges and the splices' new bytes. An
// agent's file of hundreds of megabytes is then written and digested from
// the bytes already read, never copied whole into a second text.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config_edit/text_layout.h"

namespace quv::core::config_edit {

class SplicedText {
public:
    // A text of its own, as an editor that rebuilt it answers.
    explicit SplicedText(std::string whole);
    // `base` with the splices made; they must not overlap, and may come in
    // any order. Refers to `base`, which must outlive it.
    SplicedText(std::string_view base, std::vector<Splice> splices);

    [[nodiscard]] std::size_t size() const;
    // The text in order, as views into the base and the splices' bytes;
    // valid while this object lives unchanged.
    [[nodiscard]] std::vector<std::string_view> pieces() const;
    // How many leading bytes are the base's own, untouched by any splice.
    [[nodiscard]] std::size_t kept_prefix() const;
    [[nodiscard]] std::string str() const;

    [[nodiscard]] std::string_view base() const { return m_whole ? std::string_view(*m_whole) : m_base; }
    // In text order.
    [[nodiscard]] const std::vector<Splice>& splices() const { return m_splices; }

private:
    std::optional<std::string> m_whole;
    std::string_view m_base;
    std::vector<Splice> m_splices;
};

// The text as splices of `original`: its own splices when `original` is its
// base, otherwise the one splice that replaces what lies between the start
// and the end the two texts share, cut between whole UTF-8 characters.
[[nodiscard]] std::vector<Splice> splices_from(std::string_view original, const SplicedText& text);

} // namespace quv::core::config_edit
