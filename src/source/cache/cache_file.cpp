/*
 * Names, reads and replaces the stored copies of answers. The path made by cache_file is what
 * read_copy and store_copy expect, and failures on either side end quietly, so a caller sees a
 * missing copy rather than an error.
 */
#include "source/cache/cache_file.h"

#include <string>

#include "core/files/folder_owner.h"
#include "core/files/open_regular.h"
#include "core/files/write_atomic.h"
#include "source/cache/prune_cache.h"
#include "util/crypto/digest.h"

namespace quv::source {

namespace {

// The whole file when it is a regular file of at most `cap` bytes.
std::optional<std::string> read_capped(const std::filesystem::path& path, std::size_t cap)
{
    // Two layers are tested: the call itself may fail, or it may succeed without yielding a file.
    auto file = core::open_regular(path);
    if (!file || !*file)
        return std::nullopt;
    auto bytes = core::read_whole(**file, path, cap);
    if (!bytes)
        return std::nullopt;
    return std::move(*bytes);
}

} // namespace

std::filesystem::path cache_file(const std::filesystem::path& folder, std::string_view address)
{
    return folder / (util::crypto::sha256_hex(address) + ".json");
}

std::optional<Envelope> read_copy(const std::filesystem::path& file)
{
    auto bytes = read_capped(file, largest_cache_file);
    if (!bytes)
        return std::nullopt;
    auto envelope = read_envelope(*bytes);
    if (!envelope)
        return std::nullopt;
    return std::move(envelope).value();
}

void store_copy(
    const std::filesystem::path& folder, const std::filesystem::path& file, const Envelope& envelope)
{
    if (!core::make_folders(folder))
        return;
    // Pruning comes before the write, so this pass cannot remove the copy about to be stored.
    prune_cache(folder);
    auto written = core::write_atomic(file, util::json::write_text(envelope));
    static_cast<void>(written);
}

} // namespace quv::source
