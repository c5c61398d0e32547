/*
 * Lists the signed-in user's comments and posts new ones through the site client. A post is
 * checked field by field, target, text, parent and then kind, and the first failure returns before
 * any request is made. The request is built from the checked values rather than from the raw
 * argument.
 */
#include "site/commands/comments.h"

#include "site/client/checks.h"
#include "util/json/record.h"
#include "util/text/unicode.h"

#include <algorithm>
#include <array>

namespace quv::site::commands {

namespace {

using error::CodeField;
using error::Kind;
using error::SiteError;
using util::json::field;
using util::json::Presence;
using util::json::Record;

constexpr Record<NewComment, 4> new_comment_record { "struct NewComment",
    {
        field<&NewComment::target>("target"),
        field<&NewComment::text>("text"),
        field<&NewComment::kind>("kind", Presence::defaulted),
        field<&NewComment::parent>("parent", Presence::defaulted),
    } };

constexpr std::array<std::string_view, 3> top_level_kinds = { "Yorum", "Soru", "Paylaşım" };
constexpr std::array<CodeField, 1> create_table = { { { "icerik", "text" } } };
constexpr std::string_view comments_path = "api/comments";
// Compared with size(), so it limits bytes: in UTF-8 a letter such as "ş" uses two of the 130.
constexpr std::size_t max_target_bytes = 130;

} // namespace

const util::json::Table<NewComment> NewComment::json_table = new_comment_record;

SiteResult<std::vector<models::Comment>> my_comments(SiteClient& client)
{
    if (!client.token())
        return fail(SiteError::of(Kind::Unauthenticated));
    auto list = QUV_TRY(client.get_json<models::CommentList>(std::string(comments_path) + "?mine=1"));
    std::vector<models::Comment> comments;
    comments.reserve(list.comments.size());
    for (auto& raw : list.comments)
        comments.push_back(models::comment_from_raw(std::move(raw)));
    return comments;
}

SiteResult<models::Created> create_comment(SiteClient& client, const NewComment& comment)
{
    auto target = util::text::trim(comment.target);
    if (target.empty() || target.size() > max_target_bytes)
        return fail(SiteError::invalid("gecersiz", "target"));
    auto text = QUV_TRY(client::text(comment.text, 3, 600, "text"));
    std::optional<std::string> parent;
    if (comment.parent)
        parent = QUV_TRY(client::path_id(*comment.parent, "parent"));
    std::string kind = comment.kind.value_or("Yorum");
    // Only a comment without a parent is held to the three kinds: "Other" fails on field "kind"
    // when parent is absent, yet passes in a reply. A reply that names no kind still carries
    // "Yorum".
    if (!parent && std::find(top_level_kinds.begin(), top_level_kinds.end(), kind) == top_level_kinds.end())
        return fail(SiteError::invalid("gecersiz", "kind"));
    // The target travels under the key "skill", and an absent parent is sent as an explicit null.
    nlohmann::json body
        = { { "kind", kind }, { "parent", parent ? nlohmann::json(*parent) : nlohmann::json() },
              { "skill", target }, { "text", text } };
    return client.post_json<models::Created>(comments_path, body, create_table);
}

} // namespace quv::site::commands
