/*
 * Walks a path through Git's tree objects to show that it ends in a regular file. The commit gives
 * the hash of the root tree; each segment is then looked up in the current tree, and its entry
 * gives the hash for the next step. The first entry that is missing or of the wrong kind ends the
 * walk with a failure.
 */
#include "source/reader/tree_path.h"

#include <ranges>
#include <string>
#include <vector>

#include "source/reader/addresses.h"
#include "source/reader/json_access.h"
#include "source/reader/paths.h"

namespace quv::source {

namespace {

// Also bounds the requests: one for the commit and one for each segment, so "a/b/c.txt" takes four
// and the longest path 33.
constexpr std::size_t deepest_path = 32;

// The first entry of the tree listing whose path is the segment.
const util::json::Ordered* tree_entry(const util::json::Ordered& listing, std::string_view segment)
{
    const auto* entries = member_at(listing, { "tree" });
    if (!entries || !entries->is_array())
        return nullptr;
    for (const auto& entry : *entries) {
        // An entry without a path yields no text, which equals no segment, so it is passed over.
        if (text_at(entry, { "path" }) == segment)
            return &entry;
    }
    return nullptr;
}

// The mode is needed beside the type, because Git stores a symbolic link as a blob too, with mode
// 120000. An entry lacking either field fails.
bool plain_entry(const util::json::Ordered& entry, bool last)
{
    auto type = text_at(entry, { "type" });
    auto mode = text_at(entry, { "mode" });
    if (last)
        return type == "blob" && (mode == "100644" || mode == "100755");
    return type == "tree" && mode == "040000";
}

} // namespace

Status check_tree_path(const Source& reader, std::string_view github_api, std::string_view repo,
    std::string_view path, std::string_view revision)
{
    QUV_TRY(valid_path(path));
    std::vector<std::string_view> segments;
    if (!path.empty()) {
        for (auto segment : path | std::views::split('/'))
            segments.emplace_back(segment.begin(), segment.end());
    }
    if (segments.empty() || segments.size() > deepest_path)
        return fail("Dosya yolu önizleme için uygun değil.");

    auto commit
        = QUV_TRY(reader.get(QUV_TRY(repo_url(github_api, repo, "git/commits/" + std::string(revision)))));
    auto tree = text_at(commit.data, { "tree", "sha" });
    if (!tree)
        return fail("Kaynak ağacı bulunamadı.");
    for (std::size_t index = 0; index < segments.size(); ++index) {
        // The hash comes from an answer and becomes part of the next address, so it is checked on
        // each round.
        if (!is_revision(*tree))
            return fail("Geçersiz Git ağacı.");
        auto listing = QUV_TRY(reader.get(QUV_TRY(repo_url(github_api, repo, "git/trees/" + *tree))));
        // Tested before the lookup: in a cut listing a missing segment would prove nothing.
        if (const auto* truncated = member_at(listing.data, { "truncated" }); truncated && *truncated == true)
            return fail("Kaynak ağacı önizleme sınırını aşıyor. GitHub’da aç.");
        const auto* entry = tree_entry(listing.data, segments[index]);
        if (!entry)
            return fail("Dosya kaynak ağacında bulunamadı.");
        if (!plain_entry(*entry, index + 1 == segments.size()))
            return fail("Sembolik bağlantı, alt modül veya desteklenmeyen dosya; GitHub’da aç.");
        // Leads to the next level. For the last segment this is the file's own hash, which only
        // has to be present.
        tree = text_at(*entry, { "sha" });
        if (!tree)
            return fail("Kaynak dosyası doğrulanamadı.");
    }
    return {};
}

} // namespace quv::source
