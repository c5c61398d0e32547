#pragma once

// The front end's files as compiled into the program, and what the app scheme
// sends with each: its media type and the page's content security policy.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace quv::shell {

struct EmbeddedFile {
    std::string_view path; // "/index.html", "/assets/index-abc.js", ...
    const unsigned char* data;
    std::size_t size;
};

std::span<const EmbeddedFile> embedded_web_files();

struct WebResponse {
    int status;
    std::string_view content_type;
    std::span<const unsigned char> body;
};

// Answers a request of the app scheme: only the host "localhost" is served,
// "/" means "/index.html", and a query or fragment is ignored.
WebResponse serve_app_scheme(std::string_view host, std::string_view path,
    std::span<const EmbeddedFile> files = embedded_web_files());

// A bare media type: the scheme handler hands it to WebKit as the MIME type,
// which must match exactly for style sheets and modules under "nosniff".
// Text is UTF-8, which the page declares and modules assume.
std::string_view media_type_for(std::string_view path);

// Sent as a header with every page so that no inline or foreign script runs
// and the page cannot frame anything.
std::string_view content_security_policy();

} // namespace quv::shell
