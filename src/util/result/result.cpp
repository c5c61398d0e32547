/*
 * Reports a failed expression and its place, then ends the process.
 */
#include "util/result/result.h"

#include <cstdio>
#include <cstdlib>

namespace quv {

void must_failed(const char* expression, const char* file, int line)
{
    std::fprintf(stderr, "QUV skills: %s failed at %s:%d\n", expression, file, line);
    // Runs no destructors or atexit handlers.
    std::abort();
}

} // namespace quv
