#include "util/http/curl_handle.h"

#include <mutex>

#include <fmt/format.h>

namespace quv::util::http {

Status start_curl()
{
    static std::once_flag once;
    static CURLcode outcome = CURLE_OK;
    std::call_once(once, [] { outcome = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (outcome != CURLE_OK)
        return fail(fmt::format("could not start the HTTP library: {}", curl_easy_strerror(outcome)));
    return {};
}

} // namespace quv::util::http
