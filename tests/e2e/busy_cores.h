#pragma once

// Keeps the machine's cores busy, as a build or an indexer beside the
// application does: one spinning child process per core, at the same
// priority as everything else, until this is destroyed.

#include <sys/types.h>

#include <vector>

namespace quv::testing {

class BusyCores {
public:
    // Every core when `processes` is zero.
    explicit BusyCores(unsigned processes = 0);
    ~BusyCores();
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

    // How many spinning processes run.
    std::size_t count() const { return m_children.size(); }

private:
    std::vector<pid_t> m_children;
};

} // namespace quv::testing
