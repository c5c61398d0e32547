/*
 * Ends the process when an OpenSSL step has failed, after printing the step's name and the oldest
 * error in OpenSSL's queue.
 */
#include "util/crypto/openssl_ptr.h"

#include <cstdio>
#include <cstdlib>

#include <openssl/err.h>

namespace quv::util::crypto::detail {

void openssl_must(bool succeeded, const char* step)
{
    if (succeeded)
        return;
    char reason[256] = {};
    ERR_error_string_n(ERR_get_error(), reason, sizeof(reason));
    std::fprintf(stderr, "QUV skills: OpenSSL failed in %s: %s\n", step, reason);
    std::abort();
}

} // namespace quv::util::crypto::detail
