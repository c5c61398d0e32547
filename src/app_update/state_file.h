#pragma once

// Reads one of the update's small state files leniently: anything but a
// readable regular file holding the record reads as none, never as an error.

#include <filesystem>
#include <optional>

#include "core/files/file_status.h"
#include "core/files/read_optional.h"
#include "util/json/read.h"

namespace quv::app_update {

// Larger files are not the update's own and are not read.
inline constexpr std::uintmax_t state_file_cap = 1 << 20;

template<typename T> std::optional<T> read_state_file(const std::filesystem::path& path)
{
    std::error_code error;
    if (!core::regular_file_at(path) || std::filesystem::file_size(path, error) > state_file_cap || error)
        return std::nullopt;
    auto bytes = core::read_optional(path);
    if (!bytes || !*bytes)
        return std::nullopt;
    auto read = util::json::read_text<T>(**bytes);
    if (!read)
        return std::nullopt;
    return std::move(read).value();
}

} // namespace quv::app_update
