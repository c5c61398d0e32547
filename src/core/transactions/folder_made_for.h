#pragma once

// A recovery record made while an agent's folder was elsewhere: the process
// that wrote it had one of the variables that move an agent's folders set
// otherwise than this one has (a change made with CODEX_HOME set, the
// application started later without it). Such a record is whole, and the
// start that sees that folder again settles it as any other; only this
// process cannot.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/agents/machine.h"
#include "core/transactions/pending_change.h"

namespace quv::core::transactions {

// The agent folder the record names, and the variable setting under which
// this program finds the agent there.
struct FolderMadeFor {
    std::filesystem::path folder;
    std::string variable;
    std::string value;
};

// The first setting of one of the agents' folder variables under which
// `usable` passes the record, trying as values the agent folder the record's
// path lies in and the folder above it; none where no such setting does
// (a record that names what this program never writes so).
[[nodiscard]] std::optional<FolderMadeFor> folder_made_for(const Machine& machine, const PendingChange& pending,
    const std::function<bool(const Machine&)>& usable);

} // namespace quv::core::transactions
