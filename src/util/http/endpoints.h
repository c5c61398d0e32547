#pragma once

// The addresses of every peer the program talks to. They reach the clients
// as constructor arguments; `Endpoints::current` is the one place that
// decides them. A release build always answers the compiled-in values; a
// build with QUV_TEST_ENDPOINTS lets environment variables point each peer at
// a local fake and add a CA bundle that those fakes are signed by.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "util/time/time_point.h"

namespace quv::util::http {

struct Endpoints {
    // Scheme and host (and port), never a trailing "/".
    std::string site; // QUV_SITE_URL
    std::string github_api; // QUV_GITHUB_API_URL
    // GitHub's website: a source page on this origin is a GitHub repository,
    // read through `github_api` and `github_archive`. Compiled-in items name
    // their pages here, so no variable moves it: a fake serves the content
    // behind those pages, never the pages' own addresses.
    std::string github_web;
    // QUV_GITHUB_WEB_URL: where the web sign-in window meets GitHub's own
    // sign-in page; it shares nothing with the source pages above.
    std::string github_sign_in;
    std::string github_archive; // QUV_GITHUB_ARCHIVE_URL
    std::string skills_registry; // QUV_SKILLS_REGISTRY_URL
    std::string mcp_registry; // QUV_MCP_REGISTRY_URL
    // QUV_CA_FILE: trusted in addition to the system's store.
    std::optional<std::filesystem::path> ca_file;
    // QUV_UPDATE_PUBLIC_KEY: the minisign key updates are checked against,
    // in place of the release key.
    std::optional<std::string> update_public_key;
    // QUV_PICKED_FOLDER: the folder the native folder chooser answers
    // without showing itself, as WebDriver cannot drive that dialog.
    std::optional<std::string> picked_folder;
    // QUV_INPUT_ORDER=off: the window hands keys and clicks to the page as
    // they come, without keeping their order, so that a benchmark can
    // measure what the order costs.
    bool keep_input_order { true };
    // QUV_INPUT_LOG: a file that receives a line for every key and button
    // event the window hands on, saying whether it was held and whether the
    // page got it, for the window tests.
    std::optional<std::filesystem::path> input_log;
    // QUV_INPUT_HELLO_AFTER_KEYS: the window takes its first page's hello
    // only once that many key presses went to the page, so that a window
    // test can type while the application starts before the page tells
    // what it takes, however fast the machine.
    std::size_t page_hello_after_keys { 0 };
    // QUV_TEST_PAGES: a folder of HTML pages the window serves under
    // app://localhost/test-pages/, frames allowed, for the window tests.
    std::optional<std::filesystem::path> test_pages;
    // QUV_TEST_CLOCK (an RFC 3339 time): the instant the page's clock reads
    // when the application starts, running on from there, so that a window
    // test sees the same day whenever it runs. The application's own clock
    // is left alone: certificates, time-outs and file times stay true.
    std::optional<util::time::TimePoint> page_clock;

    [[nodiscard]] static Endpoints compiled_in();
    [[nodiscard]] static Endpoints current();
};

} // namespace quv::util::http
