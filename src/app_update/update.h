#pragma once

// A newer release found by the updater: what the manifest says of it, and
// where its archive and the archive's signature are.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace quv::app_update {

struct Update {
    // The manifest's version text, as written there.
    std::string version;
    std::optional<std::string> notes;
    // The manifest as received; the cache keeps it to rebuild the update in
    // a later run.
    nlohmann::json raw;
    // This platform's archive (https) and its signature (base64 of the
    // minisign signature file).
    std::string url;
    std::string signature;
};

} // namespace quv::app_update
