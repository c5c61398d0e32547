/*
 * Adds one MCP server table to a TOML config text, or removes one, while working on two copies at
 * once. The parsed document is changed into the expected result, and the text is changed
 * separately by the config_edit helpers. The new text is then parsed again and returned only if it
 * equals the expected document. New entries are built once as both TOML values and TOML text, so
 * the two copies can be compared.
 */
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "core/config_edit/toml_document.h"
#include "core/config_edit/toml_edit.h"
#include "core/config_edit/toml_scan.h"
#include "core/mcp/edit_formats.h"

namespace quv::core::mcp_detail {

namespace {

constexpr const char* map_key = "mcp_servers";

// The same entry in two forms: `value` goes into the expected document and `members` into the
// text. A key put in one must be put in the other, or the final comparison in edit_toml fails.
struct NewTable {
    toml::table value;
    config_edit::TomlMembers members;
};

// A scalar argument as a TOML node and as TOML text.
std::optional<std::pair<toml::array, std::string>> toml_arguments(const nlohmann::json& args)
{
    toml::array value;
    std::string text = "[";
    for (const auto& argument : args) {
        // The text starts as "[", so a longer one already holds an argument and needs a separator.
        if (text.size() > 1)
            text += ", ";
        if (argument.is_string()) {
            value.push_back(argument.get<std::string>());
            text += config_edit::toml_string(argument.get_ref<const std::string&>());
        } else if (argument.is_boolean()) {
            value.push_back(argument.get<bool>());
            text += argument.get<bool>() ? "true" : "false";
        } else if (argument.is_number_integer()
            && (argument.is_number_unsigned() ? argument.get<std::uint64_t>() <= INT64_MAX : true)) {
            // TOML integers are signed 64-bit here, so an unsigned value above INT64_MAX does not
            // reach this branch and ends in the nullopt below instead of wrapping to a negative
            // number.
            value.push_back(argument.get<std::int64_t>());
            text += fmt::format("{}", argument.get<std::int64_t>());
        } else if (argument.is_number_float() && std::isfinite(argument.get<double>())) {
            value.push_back(argument.get<double>());
            auto number = fmt::format("{}", argument.get<double>());
            // A whole double can print without a point: 2.0 becomes "2", which would be read back
            // as an integer and differ from the double in `value`. Adding ".0" keeps the type,
            // while "1e+20" already has an exponent.
            if (number.find_first_of(".eE") == std::string::npos)
                number += ".0";
            text += number;
        } else {
            // Null, objects, nested arrays and non-finite floats end here too, and one such
            // argument refuses the whole list.
            return std::nullopt;
        }
    }
    text += "]";
    return std::pair { std::move(value), std::move(text) };
}

Result<NewTable> new_table(const nlohmann::json& entry)
{
    NewTable table;
    auto url = entry.find("url");
    // A string `url` decides the kind of entry: `command` and `args` are then not looked at, and
    // same_entry makes the same choice in the same order.
    if (url != entry.end() && url->is_string()) {
        table.value.insert("url", url->get<std::string>());
        table.members.emplace_back("url", config_edit::toml_string(url->get_ref<const std::string&>()));
        return table;
    }
    auto command = entry.find("command");
    auto args = entry.find("args");
    if (command == entry.end() || !command->is_string() || args == entry.end() || !args->is_array())
        return fail("MCP komutu eksik.");
    auto arguments = toml_arguments(*args);
    if (!arguments)
        return fail("MCP komutu eksik.");
    table.value.insert("command", command->get<std::string>());
    table.value.insert("args", std::move(arguments->first));
    table.members.emplace_back("command", config_edit::toml_string(command->get_ref<const std::string&>()));
    table.members.emplace_back("args", std::move(arguments->second));
    return table;
}

// Whether the file's table is still exactly the entry that was installed.
bool same_entry(const toml::table& table, const nlohmann::json& entry)
{
    auto url = entry.find("url");
    if (url != entry.end() && url->is_string()) {
        auto held = table["url"].value<std::string>();
        // The size check makes a key added beside `url` count as a change.
        return table.size() == 1 && held && *held == url->get<std::string>();
    }
    // Exactly `command` and `args` are expected, so a table that has gained a third key, such as
    // `env`, no longer matches.
    if (table.size() != 2)
        return false;
    auto command = entry.find("command");
    auto held_command = table["command"].value<std::string>();
    if (command != entry.end() && command->is_string()) {
        if (!held_command || *held_command != command->get<std::string>())
            return false;
    } else if (held_command) {
        return false;
    }
    const auto* held_args = table["args"].as_array();
    auto args = entry.find("args");
    if (!held_args || args == entry.end() || !args->is_array() || held_args->size() != args->size())
        return false;
    for (std::size_t i = 0; i < held_args->size(); ++i) {
        auto held = (*held_args)[i].value<std::string>();
        const auto& wanted = (*args)[i];
        bool held_string = (*held_args)[i].is_string();
        if (held_string != wanted.is_string())
            return false;
        if (held_string && *held != wanted.get<std::string>())
            return false;
    }
    return true;
}

} // namespace

Result<std::string> edit_toml(const EditRequest& request)
{
    auto document = config_edit::parse_toml(request.text);
    if (!document)
        return fail(fmt::format("TOML ayarı okunamadı: {}", document.error()));
    // A copy that receives the edit as values, to be compared with the edited text at the end.
    auto expected = *document;
    // With the map present in both cases, adding has a place to insert into, and removing from a
    // file without the map fails as a missing entry.
    if (!expected.contains(map_key))
        expected.insert(map_key, toml::table {});
    auto* servers = expected[map_key].as_table();
    if (!servers)
        return fail("MCP tablosu geçersiz.");

    std::string name(request.name);
    std::string text;
    if (request.edit == McpEdit::add) {
        if (servers->contains(name))
            return fail(duplicate_mcp_entry);
        auto table = QUV_TRY(new_table(request.entry));
        servers->insert(name, std::move(table.value));
        text = QUV_TRY(config_edit::add_toml_table(request.text, map_key, name, table.members));
    } else {
        if (!servers->contains(name))
            return fail(entry_missing);
        const auto* held = servers->get(name)->as_table();
        // The name may hold something other than a table, such as a plain string, which is not an
        // entry this code can compare or remove.
        if (!held)
            return fail("MCP ayarı değişmiş.");
        if (request.check == EntryCheck::same && !same_entry(*held, request.entry))
            return fail(entry_changed);
        // `held` points into `servers`, so it must not be used after this erase.
        servers->erase(name);
        text = QUV_TRY(config_edit::remove_toml_table(request.text, map_key, name));
        // The map goes only when the caller asked for it and the last server has just left. It is
        // dropped from both copies, since the comparison below would otherwise fail.
        if (request.empty_map == EmptyMap::drop && servers->empty()) {
            expected.erase(map_key);
            text = QUV_TRY(config_edit::remove_toml_map(text, map_key));
        }
    }
    // Equality covers the whole document, so an edit that disturbed an unrelated setting is
    // refused as well.
    auto reread = config_edit::parse_toml(text);
    if (!reread || *reread != expected)
        return fail(edit_check_failed);
    return text;
}

} // namespace quv::core::mcp_detail
