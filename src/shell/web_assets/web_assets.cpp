/*
 * Answers requests from a table of embedded files, by plain lookup and without copying. A request
 * passes the host check, loses its query or fragment, and is then matched by exact path; the same
 * cleaned path picks the media type. Response bodies point into the table's data or into
 * constants, so that data must outlive the response.
 */
#include "shell/web_assets/web_assets.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quv::shell {
namespace {

constexpr std::string_view not_found_body = "Not found";
constexpr std::string_view forbidden_body = "Forbidden";

std::span<const unsigned char> bytes_of(std::string_view text)
{
    return { reinterpret_cast<const unsigned char*>(text.data()), text.size() };
}

} // namespace

std::string_view content_security_policy()
{
    // The literals join into one header value; without the space closing the second, two image
    // sources would fuse.
    return "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
           "img-src 'self' data: https://github.com https://avatars.githubusercontent.com "
           "https://contrib.rocks; font-src 'self'; connect-src ipc: http://ipc.localhost; "
           "object-src 'none'; base-uri 'self'; frame-src 'none'";
}

std::string_view media_type_for(std::string_view path)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> types { {
        { ".html", "text/html" },
        { ".js", "text/javascript" },
        { ".mjs", "text/javascript" },
        { ".css", "text/css" },
        { ".json", "application/json" },
        { ".svg", "image/svg+xml" },
        { ".png", "image/png" },
        { ".ico", "image/x-icon" },
        { ".woff2", "font/woff2" },
        { ".woff", "font/woff" },
        { ".txt", "text/plain" },
        { ".webp", "image/webp" },
    } };
    // The dot is part of each suffix, so ".mjs" does not match ".js"; case counts, so "/A.PNG"
    // gets the fallback.
    for (const auto& [extension, type] : types)
        if (path.ends_with(extension))
            return type;
    return "application/octet-stream";
}

WebResponse serve_app_scheme(std::string_view host, std::string_view path, std::span<const EmbeddedFile> files)
{
    if (host != "localhost")
        return { 403, "text/plain", bytes_of(forbidden_body) };
    // "/a.js?v=2" becomes "/a.js"; when neither mark is found the count is npos and the whole path
    // stays.
    path = path.substr(0, path.find_first_of("?#"));
    if (path.empty() || path == "/")
        path = "/index.html";
    auto found = std::find_if(
        files.begin(), files.end(), [&](const EmbeddedFile& file) { return file.path == path; });
    if (found == files.end())
        return { 404, "text/plain", bytes_of(not_found_body) };
    return { 200, media_type_for(path), { found->data, found->size } };
}

} // namespace quv::shell
