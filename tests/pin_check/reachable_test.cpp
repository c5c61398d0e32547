/*
 * Checks the decision whether a commit belongs to a repository, and the cache file that remembers
 * it. A check looks in the cache first, then asks for the default branch, compares the commit with
 * it, and goes on to the tags if that does not settle it. Requests go to a fake API that records
 * the paths, so the tests see both the outcome and how far the check went. The time is an
 * argument, which lets entries age without waiting.
 */
#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>

#include "core/files/read_optional.h"
#include "pin_check/cache.h"
#include "pin_check/fake_api.h"
#include "pin_check/reachable.h"
#include "support/temp_folder.h"

namespace quv::pin_check::reachable_test {
namespace {

constexpr const char* repo = "acme/tools";
const std::string revision = "0123456789abcdef0123456789abcdef01234567";
// The form of the cache keys: repository, at sign, revision in lower case.
const std::string key = std::string(repo) + "@" + revision;
constexpr std::uint64_t now = 1'700'000'000'000;
// Times are in milliseconds: 24 × 60 × 60 × 1000.
constexpr std::uint64_t day = 86'400'000;

// Writes the tags in the shape of GitHub's list. A length above 1 means something already follows
// the opening bracket, so a comma is due. Names are not escaped and must not hold quotes.
std::string tag_list(const std::vector<std::pair<std::string, std::string>>& tags)
{
    std::string json = "[";
    for (const auto& [name, sha] : tags) {
        if (json.size() > 1)
            json += ",";
        json += R"({"name":")" + name + R"(","commit":{"sha":")" + sha + R"("}})";
    }
    return json + "]";
}

// Fills the number up with "f" to 40 characters, the length of a commit id: 57 becomes "57" and 38
// times "f". For the numbers used here the results differ from each other and from the revision.
std::string other_sha(int n)
{
    std::string sha = std::to_string(n);
    return sha + std::string(40 - sha.size(), 'f');
}

// Each test begins with an empty folder, hence an empty cache, and with an API that answers
// nothing until told to.
class ReachableTest : public ::testing::Test {
protected:
    Reach check(std::string_view revision_text = revision, std::uint64_t at = now)
    {
        return reachable(m_folder.path(), repo, revision_text, m_api, at);
    }

    testing::TempFolder m_folder;
    FakeApi m_api;
};

struct BranchCase {
    const char* name;
    int status;
    const char* compare_status;
    Reach outcome;
    // Whether the check went on to ask for the tag list.
    bool asks_tags;
};

class DefaultBranchTest : public ReachableTest, public ::testing::WithParamInterface<BranchCase> { };

TEST_P(DefaultBranchTest, DecidesOrGoesOnToTheTags)
{
    m_api.repository(repo, "main");
    m_api.compare(repo, "main", revision, GetParam().status, GetParam().compare_status);
    // With no tags to help, a check that gets this far ends as unreachable.
    m_api.tags(repo, "[]");

    EXPECT_EQ(check(), GetParam().outcome);
    bool asked_tags = std::find(m_api.asked.begin(), m_api.asked.end(), "/repos/acme/tools/tags?per_page=100")
        != m_api.asked.end();
    EXPECT_EQ(asked_tags, GetParam().asks_tags);
}

// The commit is compared against the branch, so "behind" and "identical" mean the branch already
// contains it. "ahead", "diverged" and 404 mean the branch does not show it, and the tags are
// tried. Other statuses and unknown words decide nothing and end the check at once.
INSTANTIATE_TEST_SUITE_P(Answers, DefaultBranchTest,
    ::testing::Values(BranchCase { "behind", 200, "behind", Reach::Reachable, false },
        BranchCase { "identical", 200, "identical", Reach::Reachable, false },
        BranchCase { "ahead", 200, "ahead", Reach::Unreachable, true },
        BranchCase { "diverged", 200, "diverged", Reach::Unreachable, true },
        BranchCase { "not_found", 404, "", Reach::Unreachable, true },
        BranchCase { "server_error", 500, "", Reach::Undecided, false },
        BranchCase { "rate_limited", 403, "", Reach::Undecided, false },
        BranchCase { "unknown_status", 200, "weird", Reach::Undecided, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReachableTest, ARepositoryThatCannotBeReadIsUndecidedAndNotStored)
{
    EXPECT_EQ(check(), Reach::Undecided);
    // Git allows no ".." in a branch name, and it would blur the "..." that separates the two
    // sides of a comparison.
    m_api.answers["/repos/acme/tools"] = { 200, R"({"default_branch":"a..b"})" };
    EXPECT_EQ(check(), Reach::Undecided);
    m_api.answers["/repos/acme/tools"] = { 200, "not json" };
    EXPECT_EQ(check(), Reach::Undecided);
    EXPECT_TRUE(load_cache(m_folder.path()).empty());
}

TEST_F(ReachableTest, UpperCaseRevisionsShareTheEntryAndAskInLowerCase)
{
    std::string upper = "0123456789ABCDEF0123456789ABCDEF01234567";
    m_api.repository(repo, "main");
    m_api.compare(repo, "main", revision, 200, "behind");

    EXPECT_EQ(check(upper), Reach::Reachable);
    EXPECT_EQ(m_api.asked.back(), "/repos/acme/tools/compare/main..." + revision + "?per_page=1");
    EXPECT_EQ(load_cache(m_folder.path()), (Cache { { key, { true, now } } }));

    // Emptied so that the next check is seen on its own. A year later the positive entry still
    // answers without a request.
    m_api.asked.clear();
    EXPECT_EQ(check(revision, now + 365 * day), Reach::Reachable);
    EXPECT_TRUE(m_api.asked.empty());
}

TEST_F(ReachableTest, MalformedRevisionsAreUnreachableWithoutAsking)
{
    // One character short, one too long, and one that is not a hexadecimal digit.
    for (std::string bad : { revision.substr(1), revision + "0", "g" + revision.substr(1) }) {
        EXPECT_EQ(check(bad), Reach::Unreachable) << bad;
        Cache cache = load_cache(m_folder.path());
        // The negative result is stored too, although no request was made for it.
        EXPECT_EQ(cache.at(std::string(repo) + "@" + bad), (Cached { false, now })) << bad;
    }
    EXPECT_TRUE(m_api.asked.empty());
}

TEST_F(ReachableTest, ANegativeEntryIsTrustedForLessThanADay)
{
    store(m_folder.path(), key, { false, now });
    m_api.repository(repo, "main");
    m_api.compare(repo, "main", revision, 200, "behind");

    // At an age of one day less a millisecond the stored result still counts; at exactly one day
    // the commit is asked for again.
    EXPECT_EQ(check(revision, now + day - 1), Reach::Unreachable);
    EXPECT_TRUE(m_api.asked.empty());
    EXPECT_EQ(check(revision, now + day), Reach::Reachable);
    EXPECT_FALSE(m_api.asked.empty());
}

TEST_F(ReachableTest, ANegativeEntryFromTheFutureCountsAsFresh)
{
    // Stored ten days ahead, as after the system clock was set back. An unsigned now minus at
    // would wrap round to a huge age and make the entry look stale.
    store(m_folder.path(), key, { false, now + day * 10 });
    EXPECT_EQ(check(), Reach::Unreachable);
    EXPECT_TRUE(m_api.asked.empty());
}

TEST_F(ReachableTest, ATagPointingAtTheCommitDecidesWithoutComparing)
{
    std::vector<std::pair<std::string, std::string>> tags;
    // Tag 57 has the commit in upper case and stands far behind the three tags that may be
    // compared. Finding it shows that the ids in the list are searched beyond those and without
    // regard to case.
    for (int i = 1; i <= 60; ++i)
        tags.emplace_back(
            "v" + std::to_string(i), i == 57 ? "0123456789ABCDEF0123456789ABCDEF01234567" : other_sha(i));
    m_api.repository(repo, "main");
    m_api.compare(repo, "main", revision, 200, "ahead");
    m_api.tags(repo, tag_list(tags));

    EXPECT_EQ(check(), Reach::Reachable);
    // The repository, the comparison with main and the tag list; no comparison with a tag.
    EXPECT_EQ(m_api.asked.size(), 3u);
}

TEST_F(ReachableTest, OnlyTheFirstThreeNamedTagsAreCompared)
{
    m_api.repository(repo, "main");
    m_api.compare(repo, "main", revision, 200, "diverged");
    // "a..b" is no usable name and does not count towards the three, which are release/1.0, -x and
    // v3. v4 would confirm the commit but comes too late.
    m_api.tags(repo,
        tag_list({ { "a..b", other_sha(0) }, { "release/1.0", other_sha(1) }, { "-x", other_sha(2) },
            { "v3", other_sha(3) }, { "v4", other_sha(4) } }));
    m_api.compare(repo, "release/1.0", revision, 404);
    m_api.compare(repo, "-x", revision, 200, "ahead");
    m_api.compare(repo, "v3", revision, 200, "diverged");
    m_api.compare(repo, "v4", revision, 200, "behind");

    EXPECT_EQ(check(), Reach::Unreachable);
    // Repository, main and tag list, then three tag comparisons.
    EXPECT_EQ(m_api.asked.size(), 6u);
    // The slash of the tag name stays as it is in the path.
    EXPECT_EQ(m_api.asked[3], "/repos/acme/tools/compare/release/1.0..." + revision + "?per_page=1");
    EXPECT_EQ(m_api.asked[4], "/repos/acme/tools/compare/-x..." + revision + "?per_page=1");
}

TEST_F(ReachableTest, TheFirstUndecidedTagEndsTheCheckUndecided)
{
    m_api.repository(repo, "main");
    m_api.compare(repo, "main", revision, 404);
    m_api.tags(repo, tag_list({ { "v1", other_sha(1) }, { "v2", other_sha(2) } }));
    m_api.compare(repo, "v1", revision, 500);
    // Would confirm the commit, but the failed comparison with v1 has already ended the check.
    // Reading on could hide that one tag was never decided.
    m_api.compare(repo, "v2", revision, 200, "behind");
    EXPECT_EQ(check(), Reach::Undecided);
}

TEST_F(ReachableTest, NoTagsOrUnreadableTags)
{
    m_api.repository(repo, "main");
    m_api.compare(repo, "main", revision, 404);
    m_api.tags(repo, "[]");
    EXPECT_EQ(check(), Reach::Unreachable);

    // The first check stored a negative entry at this same time. Left in place, it would answer
    // the second check before the tags were asked for.
    std::filesystem::remove(cache_path(m_folder.path()));
    m_api.tags(repo, R"({"not":"an array"})");
    EXPECT_EQ(check(), Reach::Undecided);
}

TEST_F(ReachableTest, TheCacheKeepsTheNewestFiveHundred)
{
    for (int i = 0; i < 500; ++i)
        store(m_folder.path(), "r/x@" + std::to_string(1000 + i),
            { true, now + static_cast<std::uint64_t>(i) });
    // The 501st entry, with the same time as r/x@1000, so one of these two has to go.
    store(m_folder.path(), "r/x@oldest-tie", { true, now });
    Cache cache = load_cache(m_folder.path());
    EXPECT_EQ(cache.size(), 500u);
    // Two entries share the oldest time; the first in key order goes.
    EXPECT_FALSE(cache.contains("r/x@1000"));
    EXPECT_TRUE(cache.contains("r/x@oldest-tie"));
}

TEST_F(ReachableTest, TheCacheFileIsIndentedJsonWithSortedKeys)
{
    // Stored in reverse order of the keys, so the sorted file cannot simply reflect the order of
    // the calls.
    store(m_folder.path(), "b/b@2", { false, 7 });
    store(m_folder.path(), "a/a@1", { true, 9 });
    auto text = core::read_optional(cache_path(m_folder.path()));
    ASSERT_TRUE(text && *text);
    // Two spaces per level, "reachable" before "at", and no line break at the end.
    EXPECT_EQ(**text,
        "{\n  \"a/a@1\": {\n    \"reachable\": true,\n    \"at\": 9\n  },\n  \"b/b@2\": {\n    "
        "\"reachable\": false,\n    "
        "\"at\": 7\n  }\n}");
}

TEST_F(ReachableTest, ABrokenCacheIsEmptyAndReplaced)
{
    std::ofstream(cache_path(m_folder.path())) << "{ broken";
    EXPECT_TRUE(load_cache(m_folder.path()).empty());
    // A malformed revision is decided without the API, so this check does nothing but read the
    // broken file and write a new one.
    EXPECT_EQ(check("short"), Reach::Unreachable);
    EXPECT_EQ(load_cache(m_folder.path()).size(), 1u);
}

TEST_F(ReachableTest, CacheEntriesMayComeAsArrays)
{
    // In the array form the fields go by position: reachable first, then the time.
    std::ofstream(cache_path(m_folder.path())) << R"({")" + key + R"(": [true, 5]})";
    EXPECT_EQ(load_cache(m_folder.path()), (Cache { { key, { true, 5 } } }));
}

} // namespace
} // namespace quv::pin_check::reachable_test
