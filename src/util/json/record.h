#pragma once

// Records described by one table of fields. The same table drives reading and
// writing, so the key order of a written record is its field order.
//
// Reading accepts a JSON object (members by key, in any order; unknown keys
// skipped unless the record refuses them; a known key given twice refused) or
// a JSON array of the members in field order. Writing gives an object in field
// order.
//
// A type names its table in a static member `json_table`; the one
// `read_value` and `write_value` pair below then serves it:
//
//   struct Point {
//       std::uint64_t x = 0;
//       std::optional<std::string> label;
//
//       static const Table<Point> json_table;
//   };
//
//   constexpr Record<Point, 2> point_record {"struct Point", {
//       field<&Point::x>("x"),
//       field<&Point::label>("label", Presence::optional, Emit::when_present),
//   }};
//   const Table<Point> Point::json_table = point_record;

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

#include "util/json/cursor.h"
#include "util/json/read.h"
#include "util/json/write.h"

namespace quv::util::json {

// What a field missing from the input means.
enum class Presence {
    // Refused: "missing field `x`", or an array too short for it.
    required,
    // None when its key is left out of an object; an array must still hold it.
    optional,
    // Keeps the record's default when left out of an object or off the end
    // of an array.
    defaulted,
};

// Whether a field is written when it holds none.
enum class Emit {
    always,
    when_present,
};

// The untyped part of a field, all that the reading loop needs.
struct FieldSpec {
    std::string_view key;
    Presence presence = Presence::required;
    Emit emit = Emit::always;
    // Other keys accepted for the field when reading; the field may still be
    // given only once, by whichever name.
    std::array<std::string_view, 2> aliases {};
};

// What reading does with a key no field names.
enum class UnknownKeys {
    skipped,
    // "unknown field `x`, expected one of `a`, `b`": for records the program
    // is handed by a caller who must not be able to slip anything past it.
    refused,
};

template<typename T> struct Field : FieldSpec {
    Status (*read)(Value&, T&, Cursor&) = nullptr;
    void (*write)(Ordered&, const T&) = nullptr;
    bool (*present)(const T&) = nullptr;
};

template<typename T, std::size_t N> struct Record {
    // The name used in "invalid type" and "invalid length" texts, as
    // "struct Item".
    std::string_view name;
    std::array<Field<T>, N> fields;
    UnknownKeys unknown = UnknownKeys::skipped;
};

// A record seen without its length: what a type names as its `json_table`,
// so that its header need not count the fields. It refers to the record,
// which therefore lives as long as the program.
template<typename T> struct Table {
    using Owner = T;

    // Implicit, so that a type's table is defined as `= its_record`.
    template<std::size_t N>
    constexpr Table(const Record<T, N>& record)
        : name(record.name)
        , fields(record.fields)
        , unknown(record.unknown)
    {
        static_assert(N >= 1 && N <= 64, "a record reads 1 to 64 fields");
    }

    std::string_view name;
    std::span<const Field<T>> fields;
    UnknownKeys unknown;
};

namespace detail {

template<typename M> struct MemberOf;
template<typename C, typename M> struct MemberOf<M C::*> {
    using Owner = C;
    using Type = M;
};

// Optional members (`std::optional` and the like) hold a value or none;
// every other member holds one.
template<typename M> constexpr bool holds(const M& value)
{
    if constexpr (requires { value.has_value(); })
        return value.has_value();
    else
        return true;
}

} // namespace detail

// The field stored in `Member`, read and written with its type's overloads.
template<auto Member>
constexpr Field<typename detail::MemberOf<decltype(Member)>::Owner> field(std::string_view key,
    Presence presence = Presence::required, Emit emit = Emit::always,
    std::array<std::string_view, 2> aliases = {})
{
    using Owner = typename detail::MemberOf<decltype(Member)>::Owner;
    return {
        { key, presence, emit, aliases },
        [](Value& value, Owner& owner, Cursor& cursor) -> Status {
            return read_value(value, owner.*Member, cursor);
        },
        [](Ordered& out, const Owner& owner) { write_value(out, owner.*Member); },
        [](const Owner& owner) { return detail::holds(owner.*Member); },
    };
}

namespace detail {

// The reading loop, shared by every record type; it sees the fields through
// this interface: their specs directly, the typed reading by one call.
class RecordFields {
public:
    [[nodiscard]] std::size_t count() const { return m_count; }
    [[nodiscard]] const FieldSpec& spec(std::size_t index) const
    {
        return *reinterpret_cast<const FieldSpec*>(m_first + index * m_stride);
    }
    [[nodiscard]] virtual Status read(std::size_t index, Value& value, Cursor& cursor) = 0;

protected:
    RecordFields(const FieldSpec& first, std::size_t stride, std::size_t count)
        : m_first(reinterpret_cast<const std::byte*>(&first))
        , m_stride(stride)
        , m_count(count)
    {
    }
    ~RecordFields() = default;

private:
    const std::byte* m_first;
    std::size_t m_stride;
    std::size_t m_count;
};

[[nodiscard]] Status read_record(
    Value& value, std::string_view name, RecordFields& fields, Cursor& cursor, UnknownKeys unknown);
// The two forms, also read by tagged variants after their tag.
[[nodiscard]] Status read_object_fields(simdjson::ondemand::object& object, RecordFields& fields,
    Cursor& cursor, UnknownKeys unknown = UnknownKeys::skipped);
[[nodiscard]] Status read_array_fields(simdjson::ondemand::array_iterator& next,
    const simdjson::ondemand::array_iterator& end, std::string_view name, RecordFields& fields,
    Cursor& cursor);

template<typename T> class TypedFields final : public RecordFields {
public:
    TypedFields(T& out, std::span<const Field<T>> fields)
        : RecordFields(fields.front(), sizeof(Field<T>), fields.size())
        , m_out(out)
        , m_fields(fields)
    {
    }
    Status read(std::size_t index, Value& value, Cursor& cursor) override
    {
        return m_fields[index].read(value, m_out, cursor);
    }

private:
    T& m_out;
    std::span<const Field<T>> m_fields;
};

} // namespace detail

template<typename T> [[nodiscard]] Status read_record(Value& value, T& out, Cursor& cursor, const Table<T>& table)
{
    detail::TypedFields<T> fields(out, table.fields);
    return detail::read_record(value, table.name, fields, cursor, table.unknown);
}

template<typename T> void write_record(Ordered& out, const T& in, const Table<T>& table)
{
    out = Ordered::object();
    for (const auto& field : table.fields) {
        if (field.emit == Emit::when_present && !field.present(in))
            continue;
        field.write(out[std::string(field.key)], in);
    }
}

// Records read and written by hand (with a second table, or read into a
// wrapper) pass their record as it is.
template<typename T, std::size_t N>
[[nodiscard]] Status read_record(Value& value, T& out, Cursor& cursor, const Record<T, N>& record)
{
    return read_record(value, out, cursor, Table<T>(record));
}

template<typename T, std::size_t N> void write_record(Ordered& out, const T& in, const Record<T, N>& record)
{
    write_record(out, in, Table<T>(record));
}

// A type derived from a record type inherits its table and is read and
// written as that record.
template<typename T> using TableOwner = typename std::remove_cvref_t<decltype(T::json_table)>::Owner;

template<Tabled T> Status read_value(Value& value, T& out, Cursor& cursor)
{
    return read_record(value, static_cast<TableOwner<T>&>(out), cursor, T::json_table);
}

template<Tabled T> void write_value(Ordered& out, const T& in)
{
    write_record(out, static_cast<const TableOwner<T>&>(in), T::json_table);
}

} // namespace quv::util::json
