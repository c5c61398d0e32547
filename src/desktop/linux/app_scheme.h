#pragma once

#include <filesystem>
#include <optional>

#include <webkit2/webkit2.h>

namespace quv::desktop::linux_host {

// Serves the embedded front end under app://localhost/ with its media types
// and the content security policy as a header. With `test_pages` (test
// builds only), app://localhost/test-pages/NAME serves the HTML file NAME of
// that folder, under a policy that lets it hold frames of its own origin:
// the window tests' pages with frames, which the front end never has.
void register_app_scheme(
    WebKitWebContext* context, const std::optional<std::filesystem::path>& test_pages = std::nullopt);

} // namespace quv::desktop::linux_host
