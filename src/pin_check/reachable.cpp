/*
 * Decides whether a commit belongs to a repository, spending as few requests as it can. The cache
 * is consulted first, then the form of the names, and only then GitHub: the default branch, the
 * commits that tags point at, and finally comparisons with a few tags. The first firm answer ends
 * the search. A refusal needs each comparison made to say no; one unclear answer makes the whole
 * check undecided, and that is not stored.
 */
#include "pin_check/reachable.h"

#include <string>
#include <vector>

#include "pin_check/cache.h"
#include "pin_check/rules.h"
#include "util/text/unicode.h"

namespace quv::pin_check {

namespace {

constexpr std::uint64_t negative_lifetime_ms = 86'400'000;
// Bounds the cost: repository, branch comparison, tag list and three tag comparisons make at most
// six calls to get.
constexpr std::size_t compared_tags = 3;

// Branch names and shortened hashes fail this test, so they are refused without a request.
bool full_revision(std::string_view text)
{
    if (text.size() != 40)
        return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

std::optional<Reach> cached_outcome(const Cache& cache, const std::string& key, std::uint64_t now_ms)
{
    auto found = cache.find(key);
    if (found == cache.end())
        return std::nullopt;
    if (found->second.reachable)
        return Reach::Reachable;
    // A stored time ahead of the clock counts as age 0, since the unsigned subtraction would wrap.
    // An age of exactly 86,400,000 has expired, and the commit is asked about again.
    std::uint64_t age = found->second.at > now_ms ? 0 : now_ms - found->second.at;
    if (age < negative_lifetime_ms)
        return Reach::Unreachable;
    return std::nullopt;
}

// A comparison settles the check unless the commit is not contained, which
// sends it on to the next branch or tag.
std::optional<Reach> decided_by(Contained contained)
{
    switch (contained) {
    case Contained::Yes:
        return Reach::Reachable;
    case Contained::Undecided:
        return Reach::Undecided;
    case Contained::No:
        break;
    }
    return std::nullopt;
}

std::optional<std::string> default_branch(Api& api, std::string_view repository)
{
    auto answer = api.get("/repos/" + std::string(repository));
    if (!answer || answer->status != 200)
        return std::nullopt;
    auto document = json_value(answer->body);
    if (!document || !document->is_object())
        return std::nullopt;
    auto branch = document->find("default_branch");
    // The name goes unescaped into the compare path, so one with other characters leaves the check
    // undecided.
    if (branch == document->end() || !branch->is_string()
        || !valid_ref(branch->get_ref<const std::string&>()))
        return std::nullopt;
    return branch->get<std::string>();
}

Reach ask(Api& api, std::string_view repository, std::string_view revision)
{
    auto branch = default_branch(api, repository);
    if (!branch)
        return Reach::Undecided;
    if (auto decided = decided_by(compare(api, repository, *branch, revision)))
        return *decided;

    auto answer = api.get("/repos/" + std::string(repository) + "/tags?per_page=100");
    if (!answer || answer->status != 200)
        return Reach::Undecided;
    auto tags = json_value(answer->body);
    if (!tags || !tags->is_array())
        return Reach::Undecided;
    std::vector<std::string> names;
    for (const auto& tag : *tags) {
        if (!tag.is_object())
            continue;
        auto commit = tag.find("commit");
        if (commit != tag.end() && commit->is_object()) {
            auto sha = commit->find("sha");
            // A tag that points straight at the commit proves it without another request. Only the
            // tag's side is lowered, so the revision must arrive in lower case.
            if (sha != commit->end() && sha->is_string() && sha->get_ref<const std::string&>().size() == 40
                && util::text::to_ascii_lower(sha->get_ref<const std::string&>()) == revision)
                return Reach::Reachable;
        }
        auto name = tag.find("name");
        if (name != tag.end() && name->is_string() && valid_ref(name->get_ref<const std::string&>()))
            names.push_back(name->get<std::string>());
    }
    // Tags with unusable names were not collected and do not use up the three places. With no tags
    // at all, the branch's no stands.
    for (std::size_t i = 0; i < names.size() && i < compared_tags; ++i) {
        if (auto decided = decided_by(compare(api, repository, names[i], revision)))
            return *decided;
    }
    return Reach::Unreachable;
}

} // namespace

Contained compare(Api& api, std::string_view repository, std::string_view base, std::string_view revision)
{
    auto answer = api.get("/repos/" + std::string(repository) + "/compare/" + std::string(base) + "..."
        + std::string(revision) + "?per_page=1");
    if (!answer)
        return Contained::Undecided;
    // GitHub answers 404 when it does not find the commit or the base, which counts as a no; a
    // rate limit's 403 stays undecided.
    if (answer->status == 404)
        return Contained::No;
    if (answer->status != 200)
        return Contained::Undecided;
    auto document = json_value(answer->body);
    if (!document || !document->is_object())
        return Contained::Undecided;
    auto status = document->find("status");
    if (status == document->end() || !status->is_string())
        return Contained::Undecided;
    const auto& text = status->get_ref<const std::string&>();
    // The status describes the revision relative to the base. With history A-B-C and the base at
    // C, revision A is "behind" and so contained; a D built on C is "ahead" and is not.
    if (text == "identical" || text == "behind")
        return Contained::Yes;
    if (text == "ahead" || text == "diverged")
        return Contained::No;
    return Contained::Undecided;
}

Reach reachable(const std::filesystem::path& support_folder, std::string_view repository,
    std::string_view revision, Api& api, std::uint64_t now_ms)
{
    std::string lower_revision = util::text::to_ascii_lower(revision);
    // Lowering both parts lets different spellings of one pin share an entry.
    std::string key = util::text::to_ascii_lower(repository) + "@" + lower_revision;
    if (auto known = cached_outcome(load_cache(support_folder), key, now_ms))
        return *known;

    Reach outcome = (!valid_repo(repository) || !full_revision(revision))
        ? Reach::Unreachable
        : ask(api, repository, lower_revision);
    // Storing an undecided outcome would record it as a refusal, because the entry holds only a
    // yes or no. Malformed names are stored as refusals.
    if (outcome != Reach::Undecided)
        store(support_folder, key, { outcome == Reach::Reachable, now_ms });
    return outcome;
}

} // namespace quv::pin_check
