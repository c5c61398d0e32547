/*
 * Fills a record through the untyped view of its field table, so the loops here serve records of
 * any type. Object members are matched to fields by key and array members by position; either way
 * `fields.read` does the typed reading. The first failure ends the reading, with the fields read
 * before it already written to the record.
 */
#include "util/json/record.h"

#include "util/json/container.h"

#include <cstdint>
#include <vector>

#include <fmt/format.h>

namespace quv::util::json::detail {

namespace {

constexpr std::size_t not_found = std::size_t(-1);

bool names(const FieldSpec& spec, std::string_view key)
{
    // An empty alias is an unused slot, so an empty key in the input must not match it.
    return spec.key == key || (!spec.aliases[0].empty() && spec.aliases[0] == key)
        || (!spec.aliases[1].empty() && spec.aliases[1] == key);
}

// Members mostly come in field order, so the field after the last one
// found is tried first.
std::size_t find_field(const RecordFields& fields, std::string_view key, std::size_t guess)
{
    // After the last field the guess equals the count, hence the bound; the scan then starts from
    // 0.
    if (guess < fields.count() && names(fields.spec(guess), key))
        return guess;
    for (std::size_t i = 0; i < fields.count(); ++i)
        if (names(fields.spec(i), key))
            return i;
    return not_found;
}

std::string unknown_field(const RecordFields& fields, const detail::Member& member, Cursor& cursor)
{
    // Aliases are accepted but not listed: the text names main keys only.
    std::vector<std::string_view> names;
    names.reserve(fields.count());
    for (std::size_t i = 0; i < fields.count(); ++i)
        names.push_back(fields.spec(i).key);
    return cursor.unknown_field(member.key, names, member.raw_key);
}

} // namespace

Status read_object_fields(
    simdjson::ondemand::object& object, RecordFields& fields, Cursor& cursor, UnknownKeys unknown)
{
    // Bit i stands for field i, so a record may have at most 64 fields.
    std::uint64_t seen = 0;
    std::size_t guess = 0;
    for (auto entry : object) {
        auto member = QUV_TRY(open_member(std::move(entry), cursor));
        std::size_t index = find_field(fields, member.key, guess);
        if (index == not_found) {
            if (unknown == UnknownKeys::refused)
                return fail(unknown_field(fields, member, cursor));
            // The loop steps over the unread value, and the guess stays, so an unknown key between
            // two fields does not spoil the next match.
            continue;
        }
        guess = index + 1;
        // Aliases share their field's index, so a key and its alias together count as a duplicate,
        // reported under the main key.
        if (seen & (std::uint64_t(1) << index))
            return fail(cursor.duplicate_field(fields.spec(index).key, member.raw_key));
        seen |= std::uint64_t(1) << index;
        QUV_TRY(fields.read(index, member.value, cursor));
    }
    for (std::size_t i = 0; i < fields.count(); ++i)
        if (!(seen & (std::uint64_t(1) << i)) && fields.spec(i).presence == Presence::required)
            return fail(cursor.missing_field(fields.spec(i).key));
    return {};
}

Status read_array_fields(simdjson::ondemand::array_iterator& next,
    const simdjson::ondemand::array_iterator& end, std::string_view name, RecordFields& fields,
    Cursor& cursor)
{
    // Counted from where `next` stands, which may be just after a tag.
    std::size_t index = 0;
    for (; next != end; ++next, ++index) {
        Value member;
        if (auto code = (*next).get(member))
            return fail(cursor.syntax(code));
        if (index == fields.count()) {
            const char* extra = member.raw_json_token().data();
            // `next` still stands on the extra member here: with 2 fields and 5 members, `length`
            // starts at 2 and the loop adds 3.
            std::size_t length = index;
            if (cursor.positions() == Positions::hidden)
                for (; next != end; ++next)
                    ++length;
            return fail(cursor.too_many_elements(length, extra));
        }
        QUV_TRY(fields.read(index, member, cursor));
    }
    for (std::size_t i = index; i < fields.count(); ++i)
        if (fields.spec(i).presence != Presence::defaulted)
            return fail(cursor.invalid_length(i,
                fields.count() == 1 ? fmt::format("{} with 1 element", name)
                                    : fmt::format("{} with {} elements", name, fields.count())));
    return {};
}

Status read_record(
    Value& value, std::string_view name, RecordFields& fields, Cursor& cursor, UnknownKeys unknown)
{
    return open_container(
        value, name, cursor, [&](auto& object) { return read_object_fields(object, fields, cursor, unknown); },
        [&](auto& next, const auto& end) { return read_array_fields(next, end, name, fields, cursor); });
}

} // namespace quv::util::json::detail
