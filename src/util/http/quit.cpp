#include "util/http/quit.h"

namespace quv::util::http {
namespace {

std::stop_source& quit_source()
{
    // Kept past the end of `main`, since detached threads may still be in a
    // transfer then.
    static auto* source = new std::stop_source;
    return *source;
}

} // namespace

void quit_all_transfers() { quit_source().request_stop(); }

std::stop_token quit_token() { return quit_source().get_token(); }

} // namespace quv::util::http
