/*
 * Checks an edit of one object member by parsing a small object rebuilt from the affected range.
 * `append_stretch` or `removal_stretch` picks that range from the object as it was before the
 * edit; `stretch_reads_as` then replays the splices over it, puts placeholder members where
 * neighbours stand, and compares the parsed result with the member that was meant.
 */
#include "core/config_edit/member_stretch.h"

#include <algorithm>

namespace quv::core::config_edit {

namespace {

constexpr std::string_view stand_in = "\"\":null";

} // namespace

MemberStretch append_stretch(const JsonNode& object)
{
    bool after = !object.members.empty();
    // `object.end` lies past the closing brace, so the brace itself is at `end - 1`.
    return { after ? object.members.back().value.front().end : object.begin + 1, object.end - 1, after,
        false };
}

std::optional<MemberStretch> removal_stretch(const JsonNode& object, std::string_view key)
{
    auto index = object.find_member(key);
    if (!index || std::ranges::count(object.members, key, &JsonMember::key) != 1)
        return std::nullopt;
    const auto& members = object.members;
    bool after = *index > 0;
    bool before = *index + 1 < members.size();
    return MemberStretch { after ? members[*index - 1].value.front().end : object.begin + 1,
        before ? members[*index + 1].key_begin : object.end - 1, after, before };
}

bool stretch_reads_as(
    const SplicedText& text, const MemberStretch& stretch, const std::optional<MemberValue>& meant)
{
    auto base = text.base();
    std::string read = "{";
    if (stretch.after_member)
        read += stand_in;
    auto at = stretch.begin;
    for (const auto& splice : text.splices()) {
        // Relies on the splices being in text order. One that overlaps its predecessor or leaves
        // the stretch fails the check.
        if (splice.begin < at || splice.end > stretch.end)
            return false;
        read.append(base.substr(at, splice.begin - at));
        read.append(splice.text);
        at = splice.end;
    }
    read.append(base.substr(at, stretch.end - at));
    if (stretch.before_member)
        read += stand_in;
    read += "}";

    auto document = JsonDocument::parse(read, JsonDialect::strict);
    if (!document || document->root().kind != JsonNode::Kind::object)
        return false;
    const auto& root = document->root();
    // Appending `"b": 2` to `{"a": 1}` rebuilds `{"":null, "b": 2}`: two members, with the meant
    // one at index 1.
    std::size_t first = stretch.after_member ? 1 : 0;
    if (root.members.size() != first + (meant ? 1 : 0) + (stretch.before_member ? 1 : 0))
        return false;
    return !meant
        || (root.members[first].key == meant->key
            && document->value_of(root.member_value(first)) == meant->value);
}

} // namespace quv::core::config_edit
