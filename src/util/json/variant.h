#pragma once

// Internally tagged records: one of several variants, named by a tag. From an
// object the tag is the string under the tag key (given once) and the
// variant's members are the object's other keys; from an array the tag is
// the first member and the variant's members follow it in field order.
//
//   struct Mute { bool on = false; };
//   struct Action { enum class Kind { join, mute } kind; Mute mute; };
//
//   Status read_join(Members& members, Action& out, Cursor& cursor)
//   {
//       out.kind = Action::Kind::join;
//       return read_no_members(members, cursor);
//   }
//   Status read_mute(Members& members, Action& out, Cursor& cursor)
//   {
//       out.kind = Action::Kind::mute;
//       return read_members(members, out.mute, cursor, mute_record);
//   }
//   constexpr Tagged<Action, 2> action_tagged { "internally tagged enum Action", "action",
//       { { { "join", read_join }, { "mute", read_mute } } } };
//   Status read_value(Value& v, Action& a, Cursor& c) { return read_tagged(v, a, c, action_tagged); }

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "util/json/record.h"

namespace quv::util::json {

// The members of a tagged record after its tag.
class Members {
public:
    explicit Members(simdjson::ondemand::object& object)
        : m_object(&object)
    {
    }
    Members(simdjson::ondemand::array_iterator next, simdjson::ondemand::array_iterator end)
        : m_next(next)
        , m_end(end)
    {
    }

    // From an object, reads it again from its start (the tag key is skipped
    // as unknown); from an array, the members after the tag.
    [[nodiscard]] Status read(std::string_view name, detail::RecordFields& fields, Cursor& cursor);
    // For a variant without members: other keys of an object are ignored,
    // array members after the tag are refused.
    [[nodiscard]] Status read_none(Cursor& cursor);

private:
    simdjson::ondemand::object* m_object = nullptr;
    simdjson::ondemand::array_iterator m_next;
    simdjson::ondemand::array_iterator m_end;
};

template<typename T> struct Variant {
    std::string_view tag;
    Status (*read)(Members& members, T& out, Cursor& cursor) = nullptr;
};

template<typename T, std::size_t N> struct Tagged {
    // Named in "invalid type" texts, as "internally tagged enum Action".
    std::string_view name;
    std::string_view tag_key;
    std::array<Variant<T>, N> variants;
};

template<typename T, std::size_t N>
[[nodiscard]] Status read_members(Members& members, T& out, Cursor& cursor, const Record<T, N>& record)
{
    detail::TypedFields<T> fields(out, std::span<const Field<T>>(record.fields));
    return members.read(record.name, fields, cursor);
}

[[nodiscard]] inline Status read_no_members(Members& members, Cursor& cursor)
{
    return members.read_none(cursor);
}

namespace detail {

// Reads the tag and hands the members to the variant at `index` of the
// names given; `choose` answers that variant's reading.
class TagChoice {
public:
    [[nodiscard]] virtual Status read_variant(std::size_t index, Members& members, Cursor& cursor) = 0;

protected:
    ~TagChoice() = default;
};

[[nodiscard]] Status read_tagged(Value& value, std::string_view name, std::string_view tag_key,
    std::span<const std::string_view> tags, TagChoice& choice, Cursor& cursor);

} // namespace detail

template<typename T, std::size_t N>
[[nodiscard]] Status read_tagged(Value& value, T& out, Cursor& cursor, const Tagged<T, N>& tagged)
{
    std::array<std::string_view, N> tags;
    for (std::size_t i = 0; i < N; ++i)
        tags[i] = tagged.variants[i].tag;
    class Choice final : public detail::TagChoice {
    public:
        Choice(T& out, const Tagged<T, N>& tagged)
            : m_out(out)
            , m_tagged(tagged)
        {
        }
        Status read_variant(std::size_t index, Members& members, Cursor& cursor) override
        {
            return m_tagged.variants[index].read(members, m_out, cursor);
        }

    private:
        T& m_out;
        const Tagged<T, N>& m_tagged;
    } choice(out, tagged);
    return detail::read_tagged(value, tagged.name, tagged.tag_key, tags, choice, cursor);
}

} // namespace quv::util::json
