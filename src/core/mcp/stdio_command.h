#pragma once

// Whether a local MCP server command may be handed to an agent, which runs
// it as it is. Only npx and uvx run, and only a package from their
// registry: for npx at most the "-y"/"--yes" switch before the package word,
// for uvx nothing; the package a plain registry name with an optional
// version, never an address, a git or file spec, a tarball or an alias. The
// words after the package go to the server. Every word is 1 to 200 bytes of
// ASCII letters, digits and "+-./:=@_", and there are 1 to 16 of them.

#include <span>
#include <string>
#include <string_view>

namespace quv::core {

[[nodiscard]] bool stdio_command_allowed(std::string_view command, std::span<const std::string> args);

} // namespace quv::core
