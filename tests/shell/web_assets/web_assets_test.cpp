/*
 * Checks how the application's own scheme answers requests for the front end. A request is refused
 * by host first and then looked up by path, either among the files built into the program or in a
 * list the test passes. The policy test also reads a file from the source tree, so
 * `QUV_SOURCE_DIR` must be set when it runs.
 */
#include "shell/web_assets/web_assets.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace quv::shell {
namespace {

std::string body_of(const WebResponse& response)
{
    // Built from pointer and length, so a zero byte in the body does not cut it short.
    return { reinterpret_cast<const char*>(response.body.data()), response.body.size() };
}

TEST(WebAssets, TheBuiltFrontEndIsEmbedded)
{
    auto index = serve_app_scheme("localhost", "/");
    ASSERT_EQ(index.status, 200);
    EXPECT_EQ(index.content_type, "text/html");
    EXPECT_NE(body_of(index).find("<div id=\"root\">"), std::string::npos);

    bool has_module = false;
    for (const EmbeddedFile& file : embedded_web_files())
        if (file.path.starts_with("/assets/") && file.path.ends_with(".js")) {
            has_module = true;
            EXPECT_EQ(serve_app_scheme("localhost", file.path).content_type, "text/javascript");
        }
    // Without this the loop would also pass when no script is embedded.
    EXPECT_TRUE(has_module);
}

TEST(WebAssets, RequestsAreAnsweredByHostAndPath)
{
    static const unsigned char page[] = "<p>hi</p>";
    // The length leaves out the literal's closing zero: 10 - 1 = 9 bytes. The second entry reuses
    // the bytes, as only status and type are checked.
    const EmbeddedFile files[] = { { "/index.html", page, sizeof page - 1 }, { "/a/b.css", page, 2 } };
    struct Case {
        std::string_view host;
        std::string_view path;
        int status;
        std::string_view type;
    };
    // An empty path means the index, and query and fragment are dropped before the lookup.
    // `/../index.html` is not resolved to the index. The host must match exactly: another case or
    // a final dot gives 403, even for a path that exists.
    const Case cases[] = {
        { "localhost", "/", 200, "text/html" },
        { "localhost", "", 200, "text/html" },
        { "localhost", "/index.html?x=1#top", 200, "text/html" },
        { "localhost", "/a/b.css", 200, "text/css" },
        { "localhost", "/missing.js", 404, "text/plain" },
        { "localhost", "/../index.html", 404, "text/plain" },
        { "evil", "/index.html", 403, "text/plain" },
        { "LOCALHOST.", "/index.html", 403, "text/plain" },
    };
    for (const Case& c : cases) {
        auto response = serve_app_scheme(c.host, c.path, files);
        EXPECT_EQ(response.status, c.status) << c.host << c.path;
        EXPECT_EQ(response.content_type, c.type) << c.host << c.path;
    }
}

TEST(WebAssets, PolicyForbidsInlineScriptsAndFrames)
{
    std::string_view policy = content_security_policy();
    EXPECT_TRUE(policy.starts_with("default-src 'self'; script-src 'self'; "));
    EXPECT_NE(policy.find("frame-src 'none'"), std::string_view::npos);
    EXPECT_NE(policy.find("object-src 'none'"), std::string_view::npos);
    EXPECT_EQ(media_type_for("/fonts/x.woff2"), "font/woff2");

    // The front end keeps the same policy for its own checks.
    std::ifstream file(std::string(std::getenv("QUV_SOURCE_DIR")) + "/web/content-security-policy.txt");
    std::stringstream text;
    text << file.rdbuf();
    std::string expected = text.str();
    // A text file usually ends in a newline, which the policy lacks. If the file cannot be read,
    // `expected` is empty and the comparison fails.
    while (!expected.empty() && (expected.back() == '\n' || expected.back() == '\r'))
        expected.pop_back();
    EXPECT_EQ(policy, expected);
    EXPECT_EQ(media_type_for("/blob.bin"), "application/octet-stream");
}

} // namespace
} // namespace quv::shell
