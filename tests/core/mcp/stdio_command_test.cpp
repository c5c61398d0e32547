/*
 * Runs stdio_command_allowed over a table of command lines, each marked as allowed or not. A line
 * passes when npx or uvx starts a plainly named package, with the words after that name handed to
 * the server under looser rules. The position of a word therefore matters as much as its content.
 */
#include "core/mcp/stdio_command.h"

#include <gtest/gtest.h>

#include <vector>

namespace quv::core {
namespace {

struct StdioCase {
    const char* command;
    std::vector<std::string> args;
    bool allowed;
};

// GoogleTest finds this overload by argument lookup and prints the command line of a failing case;
// without it the struct would appear as raw bytes.
void PrintTo(const StdioCase& c, std::ostream* out)
{
    *out << c.command;
    for (const auto& word : c.args)
        *out << " " << word;
}

class StdioCommands : public ::testing::TestWithParam<StdioCase> { };

TEST_P(StdioCommands, RunOnlyARegistryPackage)
{
    EXPECT_EQ(stdio_command_allowed(GetParam().command, GetParam().args), GetParam().allowed);
}

// Position decides: "-y" is accepted before an npx package and again after it, where it belongs to
// the server, but uvx may not start with it. "/tmp" passes as a later word, while "owner/repo"
// fails as a package. Capitals are fine for uvx and refused for npx. A version mark needs a
// version, so "pkg==" fails. The last case has "-y", "pkg" and fifteen numbers, 17 words in all,
// one over the limit.
INSTANTIATE_TEST_SUITE_P(Cases, StdioCommands,
    ::testing::Values(StdioCase { "npx", { "-y", "@modelcontextprotocol/server-filesystem", "/tmp" }, true },
        StdioCase { "npx", { "--yes", "exa-mcp-server@latest" }, true },
        StdioCase { "npx", { "context7-mcp" }, true },
        StdioCase { "npx", { "-y", "pkg@1.2.3-beta.1", "--port=3000", "-y" }, true },
        StdioCase { "uvx", { "mcp-server-fetch" }, true },
        StdioCase { "uvx", { "mcp-server-git==0.6.2", "--repository", "." }, true },
        StdioCase { "uvx", { "Awesome_Server@1.0" }, true },
        // Only the switch that answers npx's question comes first.
        StdioCase { "npx", { "-p", "pkg", "server" }, false },
        StdioCase { "npx", { "--package=pkg", "server" }, false }, StdioCase { "npx", { "-y" }, false },
        StdioCase { "uvx", { "-y", "mcp-server-fetch" }, false },
        StdioCase { "uvx", { "--from", "git+https://example.com/x", "x" }, false },
        // Never an address, a git or file spec, a tarball or an alias.
        StdioCase { "npx", { "-y", "https://example.com/x.tgz" }, false },
        StdioCase { "npx", { "-y", "git+https://example.com/x" }, false },
        StdioCase { "npx", { "-y", "github:owner/repo" }, false },
        StdioCase { "npx", { "-y", "file:../x" }, false }, StdioCase { "npx", { "-y", "./local" }, false },
        StdioCase { "npx", { "-y", "owner/repo" }, false }, StdioCase { "npx", { "-y", "pkg.tgz" }, false },
        StdioCase { "npx", { "-y", "npm:other@1" }, false },
        StdioCase { "npx", { "-y", "pkg@npm:other" }, false }, StdioCase { "npx", { "-y", "@scope" }, false },
        StdioCase { "npx", { "-y", "Upper" }, false }, StdioCase { "uvx", { "pkg.tar.gz" }, false },
        StdioCase { "uvx", { "https://example.com/pkg" }, false }, StdioCase { "uvx", { "pkg==" }, false },
        // The words themselves.
        StdioCase { "node", { "server.js" }, false }, StdioCase { "npx", {}, false },
        StdioCase { "npx", { "-y", "pkg", "a b" }, false },
        StdioCase { "npx", { "-y", "pkg", "$HOME" }, false },
        StdioCase { "npx", { "-y", "pkg", std::string(201, 'a') }, false },
        StdioCase { "npx",
            { "-y", "pkg", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15" },
            false }));

} // namespace
} // namespace quv::core
