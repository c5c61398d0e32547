/*
 * Checks the arguments object of a call against its command's specs, then gives typed access to
 * it. check() tests the nesting depth first and then the specs in their declared order, with
 * mismatch() and fit() judging each value; the first failure ends it with an error text. Since the
 * constructor is private, outside code gets its first Arguments from a passed check, and the
 * getters rely on that instead of testing again.
 */
#include "dispatch/arguments.h"

#include <algorithm>
#include <limits>
#include <optional>

#include <fmt/format.h>

#include "util/json/depth.h"

namespace quv::dispatch {
namespace {

// Supplies the words after "expected" in a type error.
std::string expected_text(const ArgSpec& spec)
{
    switch (spec.kind) {
    case ArgKind::text:
        return "a string";
    case ArgKind::boolean:
        return "a boolean";
    case ArgKind::unsigned_integer:
        return "an unsigned integer";
    case ArgKind::unsigned_32:
        return "a 32-bit unsigned integer";
    case ArgKind::integer:
        return "an integer";
    case ArgKind::number:
        return "a number";
    case ArgKind::text_list:
        return "a sequence of strings";
    case ArgKind::list:
        return "a sequence";
    case ArgKind::object:
        return "a map";
    case ArgKind::integer_map:
        return "a map of integers";
    case ArgKind::record:
        // A record named NewComment gives "struct NewComment"; a record without a name falls back
        // to the two JSON shapes it accepts.
        return spec.record_name.empty() ? "a map or a sequence" : fmt::format("struct {}", spec.record_name);
    case ArgKind::any:
        return "any value";
    }
    return "a value";
}

// Describes a JSON value the way the error texts of the readers do.
std::string describe(const nlohmann::json& value)
{
    switch (value.type()) {
    case nlohmann::json::value_t::null:
        return "null";
    case nlohmann::json::value_t::boolean:
        return fmt::format("boolean `{}`", value.get<bool>());
    case nlohmann::json::value_t::number_unsigned:
        return fmt::format("integer `{}`", value.get<std::uint64_t>());
    case nlohmann::json::value_t::number_integer:
        return fmt::format("integer `{}`", value.get<std::int64_t>());
    case nlohmann::json::value_t::number_float:
        // Printing through dump() keeps the JSON form, so 2.0 shows as 2.0 and not as 2.
        return fmt::format("floating point `{}`", value.dump());
    case nlohmann::json::value_t::string:
        return fmt::format("string {}", value.dump());
    case nlohmann::json::value_t::array:
        return "sequence";
    case nlohmann::json::value_t::object:
        return "map";
    default:
        return "value";
    }
}

enum class Fit { fits, wrong_type, out_of_range };

// Whole numbers outside the kind's range are refused as invalid values, the
// way the page's number readers refuse them, not as values of another type.
Fit whole_number_fit(const nlohmann::json& value, std::int64_t min, std::uint64_t max)
{
    // A float is of the wrong type even when it has no fraction, so 5.0 is refused where 5 passes.
    if (!value.is_number_integer())
        return Fit::wrong_type;
    // The minimum needs no test here, since the callers pass 0 or a negative one. For a 32-bit
    // kind, 4294967295 fits and 4294967296 is out of range.
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() <= max ? Fit::fits : Fit::out_of_range;
    std::int64_t number = value.get<std::int64_t>();
    // The sign is tested before the cast, because -1 cast to unsigned would become
    // 18446744073709551615 and look too large. With a minimum of 0, -1 already fails the first
    // comparison.
    bool inside = number >= min && (number < 0 || static_cast<std::uint64_t>(number) <= max);
    return inside ? Fit::fits : Fit::out_of_range;
}

Fit fit(ArgKind kind, const nlohmann::json& value)
{
    auto fits_when = [](bool condition) { return condition ? Fit::fits : Fit::wrong_type; };
    switch (kind) {
    case ArgKind::text:
        return fits_when(value.is_string());
    case ArgKind::boolean:
        return fits_when(value.is_boolean());
    case ArgKind::unsigned_integer:
        return whole_number_fit(value, 0, std::numeric_limits<std::uint64_t>::max());
    case ArgKind::unsigned_32:
        return whole_number_fit(value, 0, std::numeric_limits<std::uint32_t>::max());
    case ArgKind::integer:
        // 9223372036854775808, one above the signed maximum, is held as unsigned JSON and is
        // refused by the upper bound.
        return whole_number_fit(value, std::numeric_limits<std::int64_t>::min(),
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
    case ArgKind::number:
        return fits_when(value.is_number());
    case ArgKind::text_list:
        // An empty array passes, as there is no element to fail the test.
        return fits_when(value.is_array()
            && std::all_of(value.begin(), value.end(),
                [](const nlohmann::json& element) { return element.is_string(); }));
    case ArgKind::list:
        return fits_when(value.is_array());
    case ArgKind::object:
        return fits_when(value.is_object());
    case ArgKind::record:
        return fits_when(value.is_object() || value.is_array());
    // Tests the outer shape alone; mismatch() goes through the values.
    case ArgKind::integer_map:
        return fits_when(value.is_object());
    case ArgKind::any:
        return Fit::fits;
    }
    return Fit::wrong_type;
}

// The reader's description of why `value` is not of the spec's kind; a map of
// integers is refused for its first bad value, which the text then names.
std::optional<std::string> mismatch(const ArgSpec& spec, const nlohmann::json& value)
{
    // Each value is checked as a plain integer under the same key, so the recursion is one level
    // deep. An empty map passes, and anything but an object falls through to the type error below.
    if (spec.kind == ArgKind::integer_map && value.is_object()) {
        for (const auto& element : value)
            if (auto reason = mismatch({ spec.key, ArgKind::integer }, element))
                return reason;
        return std::nullopt;
    }
    Fit value_fit = fit(spec.kind, value);
    if (value_fit == Fit::fits)
        return std::nullopt;
    // A string "5" sent for an unsigned integer gives: invalid type: string "5", expected an
    // unsigned integer. A -1 gives "invalid value" instead.
    return fmt::format("invalid {}: {}, expected {}", value_fit == Fit::out_of_range ? "value" : "type",
        describe(value), expected_text(spec));
}

} // namespace

std::string invalid_argument_text(std::string_view command, std::string_view key, std::string_view reason)
{
    return fmt::format("invalid args `{}` for command `{}`: {}", key, command, reason);
}

Result<Arguments> Arguments::check(
    std::string_view command, std::span<const ArgSpec> specs, const nlohmann::json& object)
{
    // Everything below, and every command body, may walk the value
    // recursively.
    if (util::json::too_deep(object))
        return fail(fmt::format("invalid args for command `{}`: {}", command, util::json::too_deep_text));
    // A call that sends null or an array is treated as sending no keys, which suits commands
    // without required arguments. The object is static because the reference below may refer to
    // it.
    static const nlohmann::json empty_object = nlohmann::json::object();
    const nlohmann::json& arguments = object.is_object() ? object : empty_object;
    for (const ArgSpec& spec : specs) {
        auto found = arguments.find(spec.key);
        // Null counts as a missing key except for the kind that accepts any value, where null is
        // itself an answer.
        bool absent = found == arguments.end() || (found->is_null() && spec.kind != ArgKind::any);
        if (absent) {
            if (spec.presence == Presence::optional)
                continue;
            return fail(invalid_argument_text(
                command, spec.key, fmt::format("command {} missing required key {}", command, spec.key)));
        }
        if (auto reason = mismatch(spec, *found))
            return fail(invalid_argument_text(command, spec.key, *reason));
    }
    // Keys that no spec names are not refused; they are copied along with the rest and value() can
    // still read them.
    return Arguments(std::string(command), arguments);
}

// Treats null as missing, as check() does, so an argument of kind any that was sent as null gives
// false here.
bool Arguments::has(std::string_view key) const
{
    auto found = m_object.find(key);
    return found != m_object.end() && !found->is_null();
}

std::string Arguments::text(std::string_view key) const
{
    // at() throws on a missing key, so an optional argument needs has() or optional_text() first.
    return m_object.at(key).get<std::string>();
}

std::optional<std::string> Arguments::optional_text(std::string_view key) const
{
    if (!has(key))
        return std::nullopt;
    return text(key);
}

bool Arguments::boolean(std::string_view key) const
{
    return m_object.at(key).get<bool>();
}

std::uint64_t Arguments::unsigned_integer(std::string_view key) const
{
    return m_object.at(key).get<std::uint64_t>();
}

std::uint32_t Arguments::unsigned_32(std::string_view key) const
{
    // The conversion does not check the range, so the key must be declared unsigned_32. Declared
    // as unsigned_integer, 4294967297 would be read as 1.
    return m_object.at(key).get<std::uint32_t>();
}

std::int64_t Arguments::integer(std::string_view key) const
{
    return m_object.at(key).get<std::int64_t>();
}

double Arguments::number(std::string_view key) const
{
    // Whole numbers beyond 2^53 may be rounded: 9007199254740993 reads as 9007199254740992.
    return m_object.at(key).get<double>();
}

std::vector<std::string> Arguments::text_list(std::string_view key) const
{
    return m_object.at(key).get<std::vector<std::string>>();
}

std::map<std::string, std::int64_t> Arguments::integer_map(std::string_view key) const
{
    std::map<std::string, std::int64_t> map;
    for (const auto& [name, number] : m_object.at(key).items())
        map.emplace(name, number.get<std::int64_t>());
    return map;
}

const nlohmann::json& Arguments::value(std::string_view key) const
{
    // Static, so that the reference returned for a missing key stays valid; a reference to a found
    // value lives only as long as this object.
    static const nlohmann::json null_value;
    auto found = m_object.find(key);
    return found == m_object.end() ? null_value : *found;
}

std::string Arguments::invalid(std::string_view key, std::string_view reason) const
{
    return invalid_argument_text(m_command, key, reason);
}

} // namespace quv::dispatch
