#include "desktop/linux/app_scheme.h"

#include <string>

#include "desktop/linux/gobject_ptr.h"
#include "shell/web_assets/web_assets.h"

namespace quv::desktop::linux_host {
namespace {

void answer_request(WebKitURISchemeRequest* request, gpointer)
{
    const gchar* uri = webkit_uri_scheme_request_get_uri(request);
    GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_ENCODED, nullptr);
    std::string host = parsed && g_uri_get_host(parsed) ? g_uri_get_host(parsed) : "";
    std::string path = parsed ? g_uri_get_path(parsed) : "";
    if (parsed)
        g_uri_unref(parsed);

    shell::WebResponse served = shell::serve_app_scheme(host, path);
    // The embedded bytes live as long as the program, so the stream can borrow them.
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_data(
        served.body.data(), static_cast<gssize>(served.body.size()), nullptr));
    GObjectPtr<WebKitURISchemeResponse> response(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(served.body.size())));
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(served.status), nullptr);
    std::string type(served.content_type);
    webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    std::string policy(shell::content_security_policy());
    // The header list replaces what set_content_type recorded, so it must
    // carry the type too: without it style sheets and classic scripts are
    // refused under "nosniff".
    soup_message_headers_append(headers, "Content-Type", type.c_str());
    soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
    soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

} // namespace

void register_app_scheme(WebKitWebContext* context)
{
    webkit_web_context_register_uri_scheme(context, "app", answer_request, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, "app");
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "app");
}

} // namespace quv::desktop::linux_host
