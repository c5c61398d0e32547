/*
 * Collects dependency names from the text of several manifest formats, and image names from
 * compose files. The manifest functions add lower-case names to a set the caller passes in, so
 * several files can be gathered into one set. JSON and TOML go through a parser, and a document
 * that does not parse adds nothing; the other formats are read line by line and match only simple
 * forms.
 */
#include "find_skill/project/dependencies.h"

#include <toml++/toml.h>

#include "core/config_edit/toml_document.h"
#include "util/json/read.h"
#include "util/text/unicode.h"

namespace quv::find_skill::project {
namespace {

// Lines split at line feeds, each trimmed.
template<typename Visit> void each_trimmed_line(std::string_view text, Visit visit)
{
    while (!text.empty()) {
        auto end = text.find('\n');
        visit(util::text::trim(text.substr(0, end)));
        // The last line needs no line feed, and a line feed at the end of the text does not
        // produce an extra empty line.
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}

std::string_view first_word(std::string_view text)
{
    auto words = util::text::split_white_space(text);
    return words.empty() ? std::string_view() : words.front();
}

void add_lower(std::string_view name, DependencySet& names)
{
    if (!name.empty())
        names.insert(util::text::to_lower(name));
}

bool is_requirement_character(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
        || c == '.';
}

// The leading run of name characters of a requirement ("Django>=4.2" gives
// "Django").
void add_requirement(std::string_view line, DependencySet& names)
{
    line = util::text::trim(line);
    std::size_t end = 0;
    // Stops at the first other character, so "requests[security]>=2" gives "requests", and a line
    // starting with "#" gives an empty name that add_lower ignores.
    while (end < line.size() && is_requirement_character(line[end]))
        ++end;
    add_lower(line.substr(0, end), names);
}

void add_keys(const nlohmann::json& object, DependencySet& names)
{
    if (!object.is_object())
        return;
    // Only the keys are names; the versions or settings behind them are ignored.
    for (const auto& [key, value] : object.items())
        add_lower(key, names);
}

void add_keys(const toml::node* node, DependencySet& names)
{
    const auto* table = node ? node->as_table() : nullptr;
    if (!table)
        return;
    for (const auto& [key, value] : *table)
        add_lower(key.str(), names);
}

void add_requirement_texts(const toml::node* node, DependencySet& names)
{
    const auto* array = node ? node->as_array() : nullptr;
    if (!array)
        return;
    for (const auto& element : *array)
        if (const auto* text = element.as_string())
            add_requirement(text->get(), names);
}

} // namespace

void add_package_json(std::string_view text, DependencySet& names)
{
    auto document = util::json::read_text<nlohmann::json>(text, util::json::Positions::hidden);
    if (!document || !document->is_object())
        return;
    for (const char* key : { "dependencies", "devDependencies" })
        if (auto member = document->find(key); member != document->end())
            add_keys(*member, names);
}

void add_requirements(std::string_view text, DependencySet& names)
{
    each_trimmed_line(text, [&](std::string_view line) { add_requirement(line, names); });
}

void add_pyproject(std::string_view text, DependencySet& names)
{
    auto document = core::config_edit::parse_toml(text);
    if (!document)
        return;
    // Looking up a missing table through the view gives an empty view with a null node, which is
    // why the helpers accept null.
    toml::node_view root { *document };
    add_requirement_texts(root["project"]["dependencies"].node(), names);
    // Each optional group is a list of its own; the group's name is not a dependency and is
    // skipped.
    if (const auto* optional = root["project"]["optional-dependencies"].as_table())
        for (const auto& [group, list] : *optional)
            add_requirement_texts(&list, names);
    // Here the dependencies are table keys, unlike the requirement texts of the project table.
    add_keys(root["tool"]["poetry"]["dependencies"].node(), names);
    add_keys(root["tool"]["poetry"]["dev-dependencies"].node(), names);
}

void add_cargo(std::string_view text, DependencySet& names)
{
    auto document = core::config_edit::parse_toml(text);
    if (!document)
        return;
    toml::node_view root { *document };
    for (const char* table : { "dependencies", "dev-dependencies", "build-dependencies" }) {
        add_keys(root[table].node(), names);
        // A workspace can declare the same tables for its members, so both places are read.
        add_keys(root["workspace"][table].node(), names);
    }
}

void add_go_mod(std::string_view text, DependencySet& names)
{
    bool in_block = false;
    each_trimmed_line(text, [&](std::string_view line) {
        // Has to be tested before the single-line form, which would otherwise take "(" for a
        // module name.
        if (line == "require (") {
            in_block = true;
        } else if (line == ")") {
            in_block = false;
        } else if (in_block) {
            // The first word is the module path; the version after it is dropped.
            add_lower(first_word(line), names);
        } else if (line.starts_with("require ")) {
            // Skips the eight characters of "require ".
            add_lower(first_word(line.substr(8)), names);
        }
    });
}

std::vector<std::string> compose_images(std::string_view text)
{
    std::vector<std::string> images;
    each_trimmed_line(text, [&](std::string_view line) {
        if (!line.starts_with("image:"))
            return;
        // Taking the first word before removing the quotes also cuts off a comment that follows
        // the image.
        auto image = first_word(util::text::trim(line.substr(6)));
        while (!image.empty() && (image.front() == '"' || image.front() == '\''))
            image.remove_prefix(1);
        while (!image.empty() && (image.back() == '"' || image.back() == '\''))
            image.remove_suffix(1);
        // The path goes before the tag because a registry may carry a port:
        // "registry:5000/team/redis:7" becomes "redis:7" and then "redis". Cutting at the first
        // colon beforehand would leave "registry".
        if (auto slash = image.rfind('/'); slash != std::string_view::npos)
            image.remove_prefix(slash + 1);
        // With neither a tag nor a digest the search finds nothing, and the whole name is kept.
        image = image.substr(0, image.find_first_of(":@"));
        // Repeated images stay in the list, and an "image:" line without a value adds an empty
        // string.
        images.emplace_back(image);
    });
    return images;
}

} // namespace quv::find_skill::project
