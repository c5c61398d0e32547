#include "core/transactions/new_file_text.h"

#include <unistd.h>

#include "core/files/open_regular.h"
#include "core/transactions/text_digest.h"
#include "util/crypto/digest.h"
#include "util/text/utf8.h"

namespace quv::core::transactions {

namespace {

// An MCP entry's few hundred bytes fit many times over; a file rebuilt
// whole (a give-back) is small too, and a record is written twice a change.
constexpr std::size_t max_recorded_bytes = 64 * 1024;

// Whether the splices can be made in a text of `size` bytes: inside it, and
// in order without overlapping, as the record's writer gives them.
bool fit(const std::vector<config_edit::Splice>& splices, std::size_t size)
{
    std::size_t at = 0;
    for (const auto& splice : splices) {
        if (splice.begin < at || splice.end < splice.begin || splice.end > size)
            return false;
        at = splice.end;
    }
    return true;
}

bool reads_from_start(const FileDescriptor& file, std::span<const std::string_view> pieces)
{
    return ::lseek(file.get(), 0, SEEK_SET) == 0 && reads_as(file.get(), pieces, Extent::beginning);
}

// Whether the whole file holds the text whose digest is `digest`.
bool holds_digest(const FileDescriptor& file, const std::filesystem::path& path, const std::string& digest)
{
    if (::lseek(file.get(), 0, SEEK_SET) != 0)
        return false;
    auto bytes = read_whole_bytes(file, path);
    return bytes && util::crypto::sha256_hex(bytes->view()) == digest;
}

} // namespace

std::optional<std::vector<config_edit::Splice>> splices_for_record(
    std::optional<std::string_view> read, const config_edit::SplicedText& text)
{
    auto splices = config_edit::splices_from(read.value_or(std::string_view()), text);
    std::size_t recorded = 0;
    for (const auto& splice : splices) {
        recorded += splice.text.size();
        if (recorded > max_recorded_bytes || !util::text::is_valid_utf8(splice.text))
            return std::nullopt;
    }
    return splices;
}

bool holds_new_text(
    const PendingChange& pending, const FileDescriptor& file, Extent extent, FoundAgentFile& agents)
{
    const auto* change = std::get_if<ConfigChange>(&pending.change);
    if (!change || !change->after)
        return false;
    const auto& after = *change->after;
    if (extent == Extent::whole)
        return holds_digest(file, pending.new_file->path, after);
    // An agent's file that cannot be read is told as one that holds neither
    // text.
    const auto& found = agents.text();
    const auto* now = found && *found ? &**found : nullptr;
    if (now && now->digest == after) {
        std::string_view text = now->bytes;
        return reads_from_start(file, std::span(&text, 1));
    }
    const auto& splices = pending.new_file->splices;
    if (splices) {
        // The text the change read: none where there was no file; the
        // agent's file while it still holds it, else the copy the change
        // kept, which the digest below tells to be that text.
        std::optional<std::string_view> read;
        if (!change->before)
            read = std::string_view();
        else if (now && now->digest == *change->before)
            read = now->bytes;
        else if (const auto* copy = agents.copy())
            read = copy->view();
        if (read && fit(*splices, read->size())) {
            config_edit::SplicedText text(*read, *splices);
            auto pieces = text.pieces();
            if (pieces_digest(pieces) == after)
                return reads_from_start(file, pieces);
        }
    }
    return holds_digest(file, pending.new_file->path, after);
}

} // namespace quv::core::transactions
