/*
 * Reads a tagged record in two steps: the tag is turned into an index among the names, then that
 * variant's reader gets a `Members` over the rest. An object may hold its tag anywhere, so it is
 * walked to its end first and rewound if the variant reads members. An array has its tag in front
 * and is read in one pass.
 */
#include "util/json/variant.h"

#include <algorithm>

#include "util/json/container.h"

namespace quv::util::json {

Status Members::read(std::string_view name, detail::RecordFields& fields, Cursor& cursor)
{
    if (!m_object)
        return detail::read_array_fields(m_next, m_end, name, fields, cursor);
    // The search for the tag has used up the object. On this second walk unknown keys are skipped
    // whatever the record's own `unknown` says, as the tag key comes by again.
    if (auto code = m_object->reset().error())
        return fail(cursor.syntax(code));
    return detail::read_object_fields(*m_object, fields, cursor);
}

Status Members::read_none(Cursor& cursor)
{
    if (m_object || m_next == m_end)
        return {};
    Value extra;
    if (auto code = (*m_next).get(extra))
        return fail(cursor.syntax(code));
    const char* where = extra.raw_json_token().data();
    // The tag is not counted: `["join", 1, 2]` gives 2.
    std::size_t length = 0;
    for (; m_next != m_end; ++m_next)
        ++length;
    return fail(cursor.too_many_elements(length, where));
}

namespace detail {

namespace {

Status choose(Value& tag, std::span<const std::string_view> tags, std::size_t& index, Cursor& cursor)
{
    // Taken before `get_string` moves the document past the tag.
    std::string_view text = tag.raw_json_token();
    std::string_view name;
    if (tag.get_string().get(name))
        return fail(cursor.invalid_type(tag, "variant identifier"));
    auto found = std::find(tags.begin(), tags.end(), name);
    if (found == tags.end()) {
        // The raw token can carry the whitespace after it; trimmed, its end lies just behind the
        // closing quote, where the failure is placed.
        while (!text.empty()
            && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r'))
            text.remove_suffix(1);
        return fail(cursor.unknown_variant(name, tags, text.data() + text.size()));
    }
    index = std::size_t(found - tags.begin());
    return {};
}

Status read_object(simdjson::ondemand::object& object, std::string_view tag_key,
    std::span<const std::string_view> tags, TagChoice& choice, Cursor& cursor)
{
    // The size stands for "no tag yet", as `choose` gives only smaller indexes.
    std::size_t index = tags.size();
    for (auto entry : object) {
        auto member = QUV_TRY(open_member(std::move(entry), cursor));
        if (member.key != tag_key)
            continue;
        // The walk goes on after the tag is found so that a second one is refused.
        if (index != tags.size())
            return fail(cursor.duplicate_field(tag_key, member.raw_key));
        QUV_TRY(choose(member.value, tags, index, cursor));
    }
    if (index == tags.size())
        return fail(cursor.missing_field(tag_key));
    Members members(object);
    return choice.read_variant(index, members, cursor);
}

Status read_array(simdjson::ondemand::array_iterator& next, const simdjson::ondemand::array_iterator& end,
    std::string_view tag_key, std::span<const std::string_view> tags, TagChoice& choice, Cursor& cursor)
{
    if (next == end)
        return fail(cursor.missing_field(tag_key));
    Value tag;
    if (auto code = (*next).get(tag))
        return fail(cursor.syntax(code));
    std::size_t index = 0;
    QUV_TRY(choose(tag, tags, index, cursor));
    // Only after the tag's value is read, and before `Members` copies the iterator, which must
    // start at the variant's first member.
    ++next;
    Members members(next, end);
    return choice.read_variant(index, members, cursor);
}

} // namespace

Status read_tagged(Value& value, std::string_view name, std::string_view tag_key,
    std::span<const std::string_view> tags, TagChoice& choice, Cursor& cursor)
{
    return open_container(
        value, name, cursor, [&](auto& object) { return read_object(object, tag_key, tags, choice, cursor); },
        [&](auto& next, const auto& end) { return read_array(next, end, tag_key, tags, choice, cursor); });
}

} // namespace detail

} // namespace quv::util::json
