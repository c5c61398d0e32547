#pragma once

// The arguments object of one call, checked against the keys its command
// declares before the command runs. Once checked, the typed getters cannot
// fail, so command bodies read arguments without error handling.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "util/result/result.h"

namespace quv::dispatch {

enum class ArgKind {
    text,
    boolean,
    unsigned_integer,
    unsigned_32, // a whole number from 0 to 4294967295
    integer, // a whole number within the signed 64-bit range
    number,
    text_list,
    list, // a JSON array whose elements the command reads itself
    object, // a record the command reads itself; presence and JSON object type are checked here
    integer_map, // a JSON object whose every value is an integer within the signed 64-bit range
    record, // a record the command reads itself, sent as a JSON object or as an array of its fields
    any, // any JSON value, null included, but present
};

enum class Presence { required, optional };

struct ArgSpec {
    std::string_view key;
    ArgKind kind;
    Presence presence { Presence::required };
    // The record's own name, which the type error of a `record` argument
    // names as the page's record readers do ("struct NewComment").
    std::string_view record_name {};
};

class Arguments {
public:
    // Checks `object` against `specs`; the error text names the key and the
    // command, as the page's argument errors do.
    static Result<Arguments> check(
        std::string_view command, std::span<const ArgSpec> specs, const nlohmann::json& object);

    bool has(std::string_view key) const;
    std::string text(std::string_view key) const;
    std::optional<std::string> optional_text(std::string_view key) const;
    bool boolean(std::string_view key) const;
    std::uint64_t unsigned_integer(std::string_view key) const;
    std::uint32_t unsigned_32(std::string_view key) const;
    std::int64_t integer(std::string_view key) const;
    double number(std::string_view key) const;
    std::vector<std::string> text_list(std::string_view key) const;
    // Keys in byte order.
    std::map<std::string, std::int64_t> integer_map(std::string_view key) const;
    const nlohmann::json& value(std::string_view key) const;

    // Formats the error of a nested record read by the command itself.
    std::string invalid(std::string_view key, std::string_view reason) const;

private:
    Arguments(std::string command, nlohmann::json object)
        : m_command(std::move(command))
        , m_object(std::move(object))
    {
    }

    std::string m_command;
    nlohmann::json m_object;
};

std::string invalid_argument_text(std::string_view command, std::string_view key, std::string_view reason);

} // namespace quv::dispatch
