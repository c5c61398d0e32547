#include "desktop/linux/app_scheme.h"

#include <cctype>
#include <string>
#include <string_view>

#include "core/files/read_optional.h"
#include "desktop/linux/gobject_ptr.h"
#include "shell/web_assets/web_assets.h"

namespace quv::desktop::linux_host {
namespace {

constexpr std::string_view test_pages_path = "/test-pages/";
constexpr const char* test_page_policy = "default-src 'self'; frame-src 'self'; style-src 'self' 'unsafe-inline'";

// The type a test file is served as, by its name: one plain file name of
// the folder, never a way out of it. A page, or bytes the view does not show
// (a load that starts and never commits).
std::optional<const char*> test_file_type(std::string_view name)
{
    if (name.empty() || name.front() == '.')
        return std::nullopt;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.'))
            return std::nullopt;
    if (name.ends_with(".html"))
        return "text/html; charset=utf-8";
    if (name.ends_with(".bin"))
        return "application/octet-stream";
    return std::nullopt;
}

void finish(WebKitURISchemeRequest* request, GInputStream* stream, gint64 length, unsigned status,
    const std::string& type, const char* policy)
{
    GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream, length));
    webkit_uri_scheme_response_set_status(response.get(), status, nullptr);
    webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    // The header list replaces what set_content_type recorded, so it must
    // carry the type too: without it style sheets and classic scripts are
    // refused under "nosniff".
    soup_message_headers_append(headers, "Content-Type", type.c_str());
    soup_message_headers_append(headers, "Content-Security-Policy", policy);
    soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void answer_test_page(WebKitURISchemeRequest* request, const std::filesystem::path& folder, std::string_view name)
{
    std::optional<const char*> type = test_file_type(name);
    std::optional<std::string> text;
    if (type)
        text = core::read_optional(folder / std::string(name)).value_or(std::nullopt);
    if (!text) {
        GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no such test page");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    gsize length = text->size();
    GBytes* bytes = g_bytes_new(text->data(), length);
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
    g_bytes_unref(bytes);
    finish(request, stream.get(), static_cast<gint64>(length), 200, *type, test_page_policy);
}

void answer_request(WebKitURISchemeRequest* request, gpointer data)
{
    const gchar* uri = webkit_uri_scheme_request_get_uri(request);
    GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_ENCODED, nullptr);
    std::string host = parsed && g_uri_get_host(parsed) ? g_uri_get_host(parsed) : "";
    std::string path = parsed ? g_uri_get_path(parsed) : "";
    if (parsed)
        g_uri_unref(parsed);

    const auto* test_pages = static_cast<const std::filesystem::path*>(data);
    if (test_pages != nullptr && host == "localhost" && path.starts_with(test_pages_path)) {
        answer_test_page(request, *test_pages, std::string_view(path).substr(test_pages_path.size()));
        return;
    }

    shell::WebResponse served = shell::serve_app_scheme(host, path);
    // The embedded bytes live as long as the program, so the stream can borrow them.
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_data(
        served.body.data(), static_cast<gssize>(served.body.size()), nullptr));
    std::string type(served.content_type);
    std::string policy(shell::content_security_policy());
    finish(request, stream.get(), static_cast<gint64>(served.body.size()), static_cast<unsigned>(served.status),
        type, policy.c_str());
}

} // namespace

void register_app_scheme(WebKitWebContext* context, const std::optional<std::filesystem::path>& test_pages)
{
    // The folder lives as long as the context's handler.
    auto* folder = test_pages ? new std::filesystem::path(*test_pages) : nullptr;
    webkit_web_context_register_uri_scheme(context, "app", answer_request, folder,
        +[](gpointer data) { delete static_cast<std::filesystem::path*>(data); });
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, "app");
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "app");
}

} // namespace quv::desktop::linux_host
