#pragma once

// A write that found no room left, told in the words of the window (the page
// holds them in both languages) rather than as the system's English text:
// which folder's disk is full, or that the user's quota on that disk is used
// up, which the user frees otherwise than a full disk.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quv::core {

// Why a write found no room.
enum class NoRoom { disk_full, quota_used };

// "<folder> klasörünün bulunduğu diskte yer kalmadı." for a full disk,
// "<folder> klasörünün bulunduğu diskte kotan doldu." for a used-up quota.
[[nodiscard]] std::string no_room_text(const std::filesystem::path& folder, NoRoom why);

// What a failure made by `no_room_text` tells; none for any other failure.
struct NoRoomFailure {
    std::filesystem::path folder;
    NoRoom why;
};
[[nodiscard]] std::optional<NoRoomFailure> no_room_failure(std::string_view error);

// Why the system error number found no room: a full device (ENOSPC) or a
// used-up quota (EDQUOT); none for any other error.
[[nodiscard]] std::optional<NoRoom> no_room(int error_number);

} // namespace quv::core
