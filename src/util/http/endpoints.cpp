/*
 * Builds the set of peer addresses and test switches the program runs with. The compiled-in values
 * come first; in a build with QUV_TEST_ENDPOINTS, `current` copies them and replaces a field only
 * when its environment variable is usable, so an unset variable leaves the default in place.
 * Without that macro no variable is read here. The environment is read afresh on each call and
 * nothing is cached.
 */
#include "util/http/endpoints.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "util/text/whole_number.h"
#include "util/time/rfc3339.h"

namespace quv::util::http {

Endpoints Endpoints::compiled_in()
{
    return {
        .site = "https://quvskills.com",
        .github_api = "https://api.github.com",
        .github_web = "https://github.com",
        .github_sign_in = "https://github.com",
        .github_archive = "https://codeload.github.com",
        .skills_registry = "https://clawhub.ai",
        .mcp_registry = "https://registry.modelcontextprotocol.io",
        .ca_file = std::nullopt,
        .update_public_key = std::nullopt,
        .picked_folder = std::nullopt,
        .keep_input_order = true,
        .input_log = std::nullopt,
        .page_hello_after_keys = 0,
        .test_pages = std::nullopt,
        .page_clock = std::nullopt,
    };
}

#ifdef QUV_TEST_ENDPOINTS

namespace {

// An unset or empty variable leaves `value` as it was. Trailing slashes are stripped to keep the
// header's rule that an address never ends in one: a value ending in "//" loses both, so a path
// beginning with "/" can be appended directly.
void override_from(const char* variable, std::string& value)
{
    const char* text = std::getenv(variable);
    if (!text || !*text)
        return;
    value = text;
    while (!value.empty() && value.back() == '/')
        value.pop_back();
}

} // namespace

Endpoints Endpoints::current()
{
    Endpoints endpoints = compiled_in();
    override_from("QUV_SITE_URL", endpoints.site);
    override_from("QUV_GITHUB_API_URL", endpoints.github_api);
    override_from("QUV_GITHUB_WEB_URL", endpoints.github_sign_in);
    override_from("QUV_GITHUB_ARCHIVE_URL", endpoints.github_archive);
    override_from("QUV_SKILLS_REGISTRY_URL", endpoints.skills_registry);
    override_from("QUV_MCP_REGISTRY_URL", endpoints.mcp_registry);
    if (const char* ca_file = std::getenv("QUV_CA_FILE"); ca_file && *ca_file)
        endpoints.ca_file = ca_file;
    if (const char* key = std::getenv("QUV_UPDATE_PUBLIC_KEY"); key && *key)
        endpoints.update_public_key = key;
    if (const char* folder = std::getenv("QUV_PICKED_FOLDER"); folder && *folder)
        endpoints.picked_folder = folder;
    // Only the exact text "off" turns the order off; "OFF", "0" or an empty value keep it on.
    if (const char* order = std::getenv("QUV_INPUT_ORDER"); order && std::string_view(order) == "off")
        endpoints.keep_input_order = false;
    if (const char* log = std::getenv("QUV_INPUT_LOG"); log && *log)
        endpoints.input_log = log;
    // A text that does not read as a whole number counts as 0, the same as the compiled-in value.
    if (const char* keys = std::getenv("QUV_INPUT_HELLO_AFTER_KEYS"); keys && *keys)
        endpoints.page_hello_after_keys = util::text::read_whole_number<std::size_t>(keys).value_or(0);
    if (const char* pages = std::getenv("QUV_TEST_PAGES"); pages && *pages)
        endpoints.test_pages = pages;
    if (const char* clock = std::getenv("QUV_TEST_CLOCK"); clock && *clock) {
        // A test that meant to set the day must not run on the real one unawares.
        if (auto instant = util::time::parse_rfc3339(clock))
            endpoints.page_clock = *instant;
        else
            std::fprintf(stderr,
                "QUV_TEST_CLOCK \"%s\" is not an RFC 3339 time (%s); the page keeps the real clock.\n", clock,
                instant.error().c_str());
    }
    return endpoints;
}

#else

Endpoints Endpoints::current()
{
    return compiled_in();
}

#endif

} // namespace quv::util::http
