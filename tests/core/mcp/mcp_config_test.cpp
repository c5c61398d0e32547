/*
 * Checks how mcp_config turns a server description into the entry an agent format expects, and
 * which descriptions it turns down. The stdio and remote helpers build the input; one table pairs
 * it with the entry per format, another with the error text. Two single tests cover what the
 * tables leave out: the key order of the written JSON, and arguments that sit exactly on the
 * limits.
 */
#include <gtest/gtest.h>

#include "core/mcp/edit_support.h"
#include "core/mcp/mcp_config.h"
#include "support/result_assertions.h"

namespace quv::core {
namespace {

using nlohmann::json;
using testing::agent_for;

// The command can be replaced, so a case can vary it while the arguments stay valid.
json stdio(json args, std::string command = "npx")
{
    return { { "type", "stdio" }, { "command", command }, { "args", std::move(args) } };
}

// The type can be replaced to pair a valid address with a type that is refused.
json remote(std::string url, std::string type = "http")
{
    return { { "type", type }, { "url", url } };
}

// The config is what goes into mcp_config, and the entry is what must come out for that format.
struct Built {
    const char* format;
    json config;
    json entry;
};

class Builds : public ::testing::TestWithParam<Built> { };

TEST_P(Builds, EntryForFormat)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto entry, mcp_config(agent_for(GetParam().format), GetParam().config));
    EXPECT_EQ(entry, GetParam().entry);
}

const json two_args = json::array({ "-y", "@scope/server@1.0.0" });
const json uvx_args = json::array({ "mcp-server-fetch==2025.4.7", "--ignore-robots-txt" });

// A local server loses its "stdio" type, except that opencode gets "local" and one array with the
// command in front: "npx" and two arguments become three words. For a remote server json keeps the
// type, cursor and toml carry the url alone, antigravity renames it to serverUrl, and opencode
// says "remote". A format with no shape of its own, such as "gemini-like", gets the json shape.
INSTANTIATE_TEST_SUITE_P(Shapes, Builds,
    ::testing::Values(Built { "json", stdio(two_args), { { "command", "npx" }, { "args", two_args } } },
        Built { "cursor", stdio(two_args), { { "command", "npx" }, { "args", two_args } } },
        Built { "toml", stdio(uvx_args, "uvx"), { { "command", "uvx" }, { "args", uvx_args } } },
        Built { "antigravity", stdio(two_args), { { "command", "npx" }, { "args", two_args } } },
        Built { "opencode", stdio(two_args),
            { { "type", "local" }, { "command", { "npx", "-y", "@scope/server@1.0.0" } } } },
        Built { "json", remote("https://x.example/mcp"),
            { { "type", "http" }, { "url", "https://x.example/mcp" } } },
        Built { "gemini-like", remote("https://x.example/mcp"),
            { { "type", "http" }, { "url", "https://x.example/mcp" } } },
        Built { "cursor", remote("https://x.example/mcp"), { { "url", "https://x.example/mcp" } } },
        Built { "toml", remote("https://x.example/mcp"), { { "url", "https://x.example/mcp" } } },
        Built {
            "antigravity", remote("https://x.example/mcp"), { { "serverUrl", "https://x.example/mcp" } } },
        Built { "opencode", remote("https://x.example/mcp"),
            { { "type", "remote" }, { "url", "https://x.example/mcp" } } },
        // The address is kept as written, not normalised.
        Built { "cursor", remote("HTTPS://X.example:443/a/../mcp"),
            { { "url", "HTTPS://X.example:443/a/../mcp" } } }));

// Comparing JSON objects ignores how they are written, so the order has to be checked on the
// dumped text. It is alphabetical because nlohmann::json sorts its keys.
TEST(McpConfig, JsonEntryWritesArgsBeforeCommand)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto entry, mcp_config(agent_for("json"), stdio(two_args)));
    EXPECT_EQ(entry.dump(), R"({"args":["-y","@scope/server@1.0.0"],"command":"npx"})");
}

// The label becomes part of the test name, which GoogleTest limits to letters, digits and
// underscores.
struct Refused {
    const char* label;
    json config;
    const char* error;
};

class Refuses : public ::testing::TestWithParam<Refused> { };

// Refusals are checked with the json format alone.
TEST_P(Refuses, WithText)
{
    QUV_ASSERT_ERROR(mcp_config(agent_for("json"), GetParam().config), GetParam().error);
}

std::string refused_label(const ::testing::TestParamInfo<Refused>& info)
{
    return info.param.label;
}

// One argument more than the longest list that passes in LongestAllowedArgumentsPass, with each
// word harmless in itself, so that the count is the reason for the refusal.
json seventeen()
{
    json args = json::array();
    for (int i = 0; i < 17; ++i)
        args.push_back("a" + std::to_string(i));
    return args;
}

// Absent or mistyped args and url give an error ending in "eksik" (missing), while a value that
// breaks a rule gives one starting with "Geçersiz" (invalid). An absent command counts as invalid,
// and so does an empty args array. The type is compared with its case: "STDIO" is not "stdio", so
// the config is read as remote and fails for want of a url. A relative address is refused with the
// URL parser's own message.
INSTANTIATE_TEST_SUITE_P(Rules, Refuses,
    ::testing::Values(Refused { "OtherCommand", stdio(two_args, "node"), "Geçersiz MCP komutu." },
        Refused { "MissingCommand", { { "type", "stdio" }, { "args", two_args } }, "Geçersiz MCP komutu." },
        Refused { "MissingArgs", { { "type", "stdio" }, { "command", "npx" } }, "MCP komutu eksik." },
        Refused { "ArgsNotArray", { { "type", "stdio" }, { "command", "npx" }, { "args", "-y" } },
            "MCP komutu eksik." },
        Refused { "EmptyArgs", stdio(json::array()), "Geçersiz MCP komutu." },
        Refused { "SeventeenArgs", stdio(seventeen()), "Geçersiz MCP komutu." },
        Refused { "EmptyArg", stdio({ "" }), "Geçersiz MCP komutu." },
        Refused { "ArgWithSpace", stdio({ "a b" }), "Geçersiz MCP komutu." },
        Refused { "ArgWithBrace", stdio({ "{x}" }), "Geçersiz MCP komutu." },
        Refused { "ArgNonAscii", stdio({ "çalış" }), "Geçersiz MCP komutu." },
        Refused { "ArgShellMeta", stdio({ "a;rm" }), "Geçersiz MCP komutu." },
        Refused { "ArgTooLong", stdio({ std::string(201, 'a') }), "Geçersiz MCP komutu." },
        Refused { "ArgNotString", stdio({ 1 }), "Geçersiz MCP komutu." },
        Refused { "UpperCaseStdioIsRemote",
            { { "type", "STDIO" }, { "command", "npx" }, { "args", two_args } }, "MCP adresi eksik." },
        Refused { "OtherTypeWithUrl", remote("https://x.example/mcp", "sse"), "Geçersiz MCP bağlantısı." },
        Refused { "NoType", { { "url", "https://x.example/mcp" } }, "Geçersiz MCP bağlantısı." },
        Refused { "PlainHttp", remote("http://x.example/mcp"), "Geçersiz MCP bağlantısı." },
        Refused { "UserName", remote("https://me@x.example/mcp"), "Geçersiz MCP bağlantısı." },
        Refused { "Password", remote("https://:pw@x.example/mcp"), "Geçersiz MCP bağlantısı." },
        Refused { "Placeholder", remote("https://x.example/{tenant}/mcp"), "Geçersiz MCP bağlantısı." },
        Refused { "OtherScheme", remote("ftp://x.example/mcp"), "Geçersiz MCP bağlantısı." },
        Refused { "UrlNotString", { { "type", "http" }, { "url", 5 } }, "MCP adresi eksik." },
        Refused { "Relative", remote("/mcp"), "relative URL without a base" }),
    refused_label);

// Sixteen words of up to 200 characters are the upper limits; 17 words or 201 characters are
// refused above. Index 1 keeps its 200 letters as the package name, so the mixed characters go to
// index 2, where package name rules no longer apply.
TEST(McpConfig, LongestAllowedArgumentsPass)
{
    json args = json::array();
    for (int i = 0; i < 16; ++i)
        args.push_back(std::string(200, 'a'));
    args[0] = "-y";
    // Every character a word may hold, in a word for the server.
    args[2] = "+-./:=@_AZaz09";
    QUV_ASSERT_OK(mcp_config(agent_for("json"), stdio(args)));
}

} // namespace
} // namespace quv::core
