#pragma once

// The updater facility the update commands drive: the manifest check, the
// archive download, the signature check, the rebuild of an update from a
// saved manifest and the replacement of the installed application. Its
// error texts are its own and reach the user unchanged.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app_update/update.h"
#include "util/result/result.h"

namespace quv::app_update {

// Called for each received piece: its length and the declared total.
using ChunkCallback = std::function<void(std::uint64_t length, std::optional<std::uint64_t> total)>;

class Updater {
public:
    virtual ~Updater() = default;

    // None when the site has no newer release.
    [[nodiscard]] virtual Result<std::optional<Update>> check() = 0;
    // Streams the archive into `target` (created or replaced, flushed to the
    // device when whole). An archive over `bundle_limit` is refused with
    // `bundle_too_large`, before any byte is written when its length is
    // announced; `target` then holds at most the limit.
    [[nodiscard]] virtual quv::Status download(
        const Update& update, const std::filesystem::path& target, const ChunkCallback& on_chunk)
        = 0;
    [[nodiscard]] virtual quv::Status verify(const Update& update, std::string_view archive) = 0;
    // The update a saved manifest describes; none when it is not newer.
    [[nodiscard]] virtual Result<std::optional<Update>> restore(const nlohmann::json& manifest) = 0;
    // Replaces the installed application with the verified archive's.
    [[nodiscard]] virtual quv::Status install(const Update& update, std::string_view archive) = 0;
    // Whether its transfers were stopped (the process is quitting): a check
    // or download under way then fails, which says nothing about the site
    // or the update.
    [[nodiscard]] virtual bool stopped() const { return false; }
};

} // namespace quv::app_update
