#pragma once

// The check of an edit of one member of a JSON object (json_edit.h) that
// never reads the new text whole: an agent's file can be hundreds of
// megabytes, of which the edit changes a few hundred bytes.
//
// Every splice of such an edit lies in one stretch of the object's text:
// from the end of the member before the edited place (or just past the
// opening brace) to the key of the member after it (or the closing brace).
// Outside the stretch the new text is the old text's own, which read well;
// so the new text reads as the old one with the edit made exactly when the
// stretch, between what stands on either side of it, reads as the members
// the edit meant to leave there and nothing else.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/config_edit/json_document.h"
#include "core/config_edit/spliced_text.h"

namespace quv::core::config_edit {

struct MemberStretch {
    std::size_t begin { 0 };
    std::size_t end { 0 };
    bool after_member { false }; // else it starts just past the opening brace
    bool before_member { false }; // else it ends at the closing brace
};

// Where a member appended to `object` goes: from the end of its last member
// to its closing brace.
[[nodiscard]] MemberStretch append_stretch(const JsonNode& object);

// Where the member `key` of `object` stands, from the member before it to
// the member after it. None when the object lacks the key or holds it more
// than once: taking out the last one would let an earlier one count in its
// place.
[[nodiscard]] std::optional<MemberStretch> removal_stretch(const JsonNode& object, std::string_view key);

// A member an edit puts in the stretch.
struct MemberValue {
    std::string key;
    nlohmann::json value;
};

// Whether the text, an edit of the document its base is, splices only within
// the stretch and reads there, in the strict dialect, as `meant` alone (or
// as nothing), with a member `"": null` standing in for each member on
// either side. After `null` no byte can extend a value, and before a key's
// quote no byte can be taken into the key, so a stretch that reads well
// between those reads the same between the real members.
[[nodiscard]] bool stretch_reads_as(
    const SplicedText& text, const MemberStretch& stretch, const std::optional<MemberValue>& meant);

} // namespace quv::core::config_edit
