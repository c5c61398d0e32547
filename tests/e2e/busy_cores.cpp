#include "e2e/busy_cores.h"

#include <algorithm>
#include <csignal>
#include <thread>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quv::testing {

BusyCores::BusyCores(unsigned processes)
{
    if (processes == 0)
        processes = std::max(1u, std::thread::hardware_concurrency());
    const pid_t parent = ::getpid();
    for (unsigned i = 0; i < processes; ++i) {
        pid_t child = ::fork();
        if (child == 0) {
            // Only system calls and a loop after fork: the parent may have
            // other threads, and nothing else is safe to call here. A test
            // that crashes leaves no spinning process behind.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit(0);
            volatile unsigned long turns = 0;
            for (;;)
                turns = turns + 1;
        }
        if (child > 0)
            m_children.push_back(child);
    }
}

BusyCores::~BusyCores()
{
    for (pid_t child : m_children)
        ::kill(child, SIGKILL);
    for (pid_t child : m_children)
        ::waitpid(child, nullptr, 0);
}

} // namespace quv::testing
