#pragma once

// The arguments object of one call, checked against the keys its command
// declares before the command runs. Once checked, the typed getters cannot
// fail, so command bodies read arguments without error handling.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "util/result/result.h"

namespace quv::shell {

enum class ArgKind {
    text,
    boolean,
    unsigned_integer,
    integer,
    number,
    text_list,
    object,   // a record the command reads itself; presence and JSON object type are checked here
    any,      // any JSON value, null included, but present
};

enum class Presence { required, optional };

struct ArgSpec {
    std::string_view key;
    ArgKind kind;
    Presence presence { Presence::required };
};

class Arguments {
public:
    // Checks `object` against `specs`; the error text names the key and the
    // command, as the page's argument errors do.
    static Result<Arguments> check(std::string_view command, std::span<const ArgSpec> specs,
        const nlohmann::json& object);

    bool has(std::string_view key) const;
    std::string text(std::string_view key) const;
    std::optional<std::string> optional_text(std::string_view key) const;
    bool boolean(std::string_view key) const;
    std::uint64_t unsigned_integer(std::string_view key) const;
    std::int64_t integer(std::string_view key) const;
    double number(std::string_view key) const;
    std::vector<std::string> text_list(std::string_view key) const;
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

} // namespace quv::shell
