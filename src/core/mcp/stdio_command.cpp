/*
 * Decides whether an npx or uvx command line names a plain registry package. The words are first
 * checked for number, length and characters, then the package word is found and split into name
 * and version by the rules of its registry. The character check covers the server's own arguments
 * too, but only the package word is parsed.
 */
#include "core/mcp/stdio_command.h"

#include <algorithm>

namespace quv::core {

namespace {

constexpr std::size_t max_arguments = 16;
constexpr std::size_t max_argument_bytes = 200;

// Explicit ranges do not depend on the locale, and bytes outside ASCII fail them.
bool ascii_lower_or_digit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool ascii_alphanumeric(char c)
{
    return ascii_lower_or_digit(c) || (c >= 'A' && c <= 'Z');
}

bool plain_word(std::string_view word)
{
    return !word.empty() && word.size() <= max_argument_bytes && std::ranges::all_of(word, [](char c) {
        return ascii_alphanumeric(c) || std::string_view("+-./:=@_").find(c) != std::string_view::npos;
    });
}

bool version_text(std::string_view version)
{
    // Having no ":" or "/" here keeps an alias or address from passing as a version.
    return !version.empty() && std::ranges::all_of(version, [](char c) {
        return ascii_alphanumeric(c) || c == '.' || c == '-' || c == '_' || c == '+';
    });
}

// npm's lower-case names: a letter or digit, then letters, digits, ".", "_"
// and "-".
bool npm_name_part(std::string_view part)
{
    return !part.empty() && ascii_lower_or_digit(part.front()) && std::ranges::all_of(part, [](char c) {
        return ascii_lower_or_digit(c) || c == '.' || c == '_' || c == '-';
    });
}

bool tarball_name(std::string_view name)
{
    // Such a name is made of allowed characters, so the name checks alone would let it through.
    return name.ends_with(".tgz") || name.ends_with(".tar.gz") || name.ends_with(".tar");
}

// [@scope/]name[@version]
bool npm_package(std::string_view word)
{
    std::string_view scope;
    if (word.starts_with('@')) {
        auto slash = word.find('/');
        if (slash == std::string_view::npos)
            return false;
        scope = word.substr(1, slash - 1);
        if (!npm_name_part(scope))
            return false;
        word.remove_prefix(slash + 1);
    }
    // Searched after the scope is removed, so the scope's own "@" is not taken for the version
    // mark. A slash left in the name fails npm_name_part.
    auto at = word.find('@');
    std::string_view name = word.substr(0, at);
    if (!npm_name_part(name) || tarball_name(name))
        return false;
    return at == std::string_view::npos || version_text(word.substr(at + 1));
}

// name[@version] or name[==version]
bool pypi_package(std::string_view word)
{
    // npos is the largest value, so the minimum is whichever mark comes first. "tool==1.2" is cut
    // at 4 and two characters are skipped, leaving "1.2"; a mark with nothing after it fails as an
    // empty version.
    auto cut = std::min(word.find('@'), word.find("=="));
    std::string_view name = word.substr(0, cut);
    bool name_ok = !name.empty() && ascii_alphanumeric(name.front()) && ascii_alphanumeric(name.back())
        && std::ranges::all_of(
            name, [](char c) { return ascii_alphanumeric(c) || c == '.' || c == '_' || c == '-'; });
    if (!name_ok || tarball_name(name))
        return false;
    if (cut == std::string_view::npos)
        return true;
    return version_text(word.substr(cut + (word[cut] == '@' ? 1 : 2)));
}

} // namespace

bool stdio_command_allowed(std::string_view command, std::span<const std::string> args)
{
    if ((command != "npx" && command != "uvx") || args.empty() || args.size() > max_arguments
        || !std::ranges::all_of(args, [](const std::string& word) { return plain_word(word); }))
        return false;
    // For uvx this stays 0, so an option in first place is judged as a package name and fails on
    // its leading "-".
    std::size_t package = 0;
    if (command == "npx")
        while (package < args.size() && (args[package] == "-y" || args[package] == "--yes"))
            ++package;
    // Only switches were given, and indexing `args` below would run past its end.
    if (package == args.size())
        return false;
    return command == "npx" ? npm_package(args[package]) : pypi_package(args[package]);
}

} // namespace quv::core
