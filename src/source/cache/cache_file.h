#pragma once

// The files of the source cache: one envelope per request address, named by
// the address's SHA-256 so that no address shapes a path.

#include <filesystem>
#include <optional>
#include <string_view>

#include "source/cache/envelope.h"

namespace quv::source {

// Larger files are never read back: 2 MiB of answer plus room for the
// envelope around it.
inline constexpr std::uintmax_t largest_cache_file = 2'098'176;

// `<folder>/<64 lower-case hex digits of SHA-256(address)>.json`.
[[nodiscard]] std::filesystem::path cache_file(const std::filesystem::path& folder, std::string_view address);

// The envelope stored in the file, or none when the file is missing, not a
// regular file, larger than `largest_cache_file`, unreadable or not an
// envelope. A bad file stays until the next store replaces it.
[[nodiscard]] std::optional<Envelope> read_copy(const std::filesystem::path& file);

// Best effort: creates the folder, prunes it, then replaces the file
// atomically with the envelope. Every failure leaves things as they were and
// goes unreported; the answer stands either way.
void store_copy(
    const std::filesystem::path& folder, const std::filesystem::path& file, const Envelope& envelope);

} // namespace quv::source
