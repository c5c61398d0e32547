#pragma once

// Owning holders for libcurl's handles, and its one-time global start.

#include <memory>

#include <curl/curl.h>

#include "util/result/result.h"

namespace quv::util::http {

struct CurlEasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;

struct CurlSlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlSlist = std::unique_ptr<curl_slist, CurlSlistDeleter>;

// Runs curl_global_init once per process, before the first handle exists;
// later calls answer the first call's outcome.
[[nodiscard]] Status start_curl();

} // namespace quv::util::http
