#include "util/http/curl_handle.h"

#include <mutex>

#include <fmt/format.h>
#include <openssl/crypto.h>

namespace quv::util::http {

Status start_curl()
{
    static std::once_flag once;
    static CURLcode outcome = CURLE_OK;
    std::call_once(once, [] {
        // The process's end frees OpenSSL's tables with everything else;
        // its own clean-up at exit would walk and free them one by one
        // first. Only the first start of OpenSSL can ask this, so it goes
        // before libcurl starts it.
        OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
        outcome = curl_global_init(CURL_GLOBAL_DEFAULT);
    });
    if (outcome != CURLE_OK)
        return fail(fmt::format("could not start the HTTP library: {}", curl_easy_strerror(outcome)));
    return {};
}

} // namespace quv::util::http
