/*
 * Checks a call's JSON arguments once against the declared keys, then serves them through typed
 * getters that convert without checking again. `Arguments::check` calls the private constructor,
 * so an instance starts from an object that passed. A getter is sound only for a key that was
 * declared with the matching kind and is present; an optional key needs `has` or `optional_text`
 * first. Errors found by the check and errors a command raises about a nested record share one
 * text format.
 */
#include "shell/dispatch/arguments.h"

#include <fmt/format.h>

namespace quv::shell {
namespace {

std::string_view expected_text(ArgKind kind)
{
    switch (kind) {
    case ArgKind::text:
        return "a string";
    case ArgKind::boolean:
        return "a boolean";
    case ArgKind::unsigned_integer:
        return "an unsigned integer";
    case ArgKind::integer:
        return "an integer";
    case ArgKind::number:
        return "a number";
    case ArgKind::text_list:
        return "a sequence of strings";
    case ArgKind::object:
        return "a map";
    case ArgKind::any:
        return "any value";
    }
    return "a value";
}

// Describes a JSON value the way the error texts of the readers do.
std::string describe(const nlohmann::json& value)
{
    // Scalars are shown with their value, while arrays and objects are only named by type, which
    // keeps a large record out of the error text.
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
        // `dump` keeps the JSON spelling, so 2.0 is shown as `2.0` and not as an integer.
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

bool matches(ArgKind kind, const nlohmann::json& value)
{
    switch (kind) {
    case ArgKind::text:
        return value.is_string();
    case ArgKind::boolean:
        return value.is_boolean();
    case ArgKind::unsigned_integer:
        // A non-negative number may be stored as signed when the JSON was built in code, so a
        // signed 5 passes as well and -1 does not.
        return value.is_number_unsigned() || (value.is_number_integer() && value.get<std::int64_t>() >= 0);
    case ArgKind::integer:
        // True for signed and unsigned storage alike: 7 and -7 pass, 7.0 does not.
        return value.is_number_integer();
    case ArgKind::number:
        // Whole numbers pass too; `number` converts them to double.
        return value.is_number();
    case ArgKind::text_list:
        // An empty array passes. One element of another type, as in ["a", 1], rejects the whole
        // list, because `text_list` would throw on it.
        if (!value.is_array())
            return false;
        for (const auto& element : value)
            if (!element.is_string())
                return false;
        return true;
    case ArgKind::object:
        return value.is_object();
    case ArgKind::any:
        return true;
    }
    return false;
}

} // namespace

std::string invalid_argument_text(std::string_view command, std::string_view key, std::string_view reason)
{
    return fmt::format("invalid args `{}` for command `{}`: {}", key, command, reason);
}

Result<Arguments> Arguments::check(std::string_view command, std::span<const ArgSpec> specs,
    const nlohmann::json& object)
{
    static const nlohmann::json empty_object = nlohmann::json::object();
    // Anything but an object, such as null from a call without arguments, is read as an empty
    // object: a command without required keys still runs, and another reports its first missing
    // key.
    const nlohmann::json& arguments = object.is_object() ? object : empty_object;
    for (const ArgSpec& spec : specs) {
        auto found = arguments.find(spec.key);
        // Null counts as absent except for `any`, where it is a value. A null for a required text
        // is therefore reported as a missing key and not as a wrong type.
        bool absent = found == arguments.end() || (found->is_null() && spec.kind != ArgKind::any);
        if (absent) {
            if (spec.presence == Presence::optional)
                continue;
            return fail(invalid_argument_text(
                command, spec.key, fmt::format("command {} missing required key {}", command, spec.key)));
        }
        // The first failing spec in declared order ends the check. A 5 given for a text key reads
        // "invalid type: integer `5`, expected a string".
        if (!matches(spec.kind, *found))
            return fail(invalid_argument_text(command, spec.key,
                fmt::format("invalid type: {}, expected {}", describe(*found), expected_text(spec.kind))));
    }
    // The object is copied whole; keys without a spec are not rejected and stay visible to `has`
    // and `value`.
    return Arguments(std::string(command), arguments);
}

bool Arguments::has(std::string_view key) const
{
    auto found = m_object.find(key);
    return found != m_object.end() && !found->is_null();
}

// `at` throws on a missing key and `get` on a wrong type, so this relies on the check having
// covered the key.
std::string Arguments::text(std::string_view key) const { return m_object.at(key).get<std::string>(); }

std::optional<std::string> Arguments::optional_text(std::string_view key) const
{
    if (!has(key))
        return std::nullopt;
    return text(key);
}

bool Arguments::boolean(std::string_view key) const { return m_object.at(key).get<bool>(); }

std::uint64_t Arguments::unsigned_integer(std::string_view key) const
{
    return m_object.at(key).get<std::uint64_t>();
}

std::int64_t Arguments::integer(std::string_view key) const { return m_object.at(key).get<std::int64_t>(); }

double Arguments::number(std::string_view key) const { return m_object.at(key).get<double>(); }

std::vector<std::string> Arguments::text_list(std::string_view key) const
{
    return m_object.at(key).get<std::vector<std::string>>();
}

// The reference points into this object or to the shared null, so it must not be kept longer than
// the `Arguments`.
const nlohmann::json& Arguments::value(std::string_view key) const
{
    static const nlohmann::json null_value;
    auto found = m_object.find(key);
    return found == m_object.end() ? null_value : *found;
}

std::string Arguments::invalid(std::string_view key, std::string_view reason) const
{
    return invalid_argument_text(m_command, key, reason);
}

} // namespace quv::shell
