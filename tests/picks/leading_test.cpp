/*
 * Checks how picks are looked up by key, chosen to lead the answers to a query, put in front of a
 * page of results, and recognised again among items from elsewhere. Two small builders make picks
 * and ordinary items, and a five-item catalog built from them serves the lookup and query tests.
 * Results are mostly compared as lists of ids, so order and absence are tested together.
 */
#include <gtest/gtest.h>

#include "picks/picks.h"

namespace quv::picks {
namespace {

// The slug goes into the id, the name, the repository and the pick's own id, which keeps the
// result well-formed. The summary is the same in both languages; label, pitch and the remaining
// texts stay empty, so a search can match little more than slug and summary.
core::Item pick(std::string slug, std::string type, std::string category, std::string summary)
{
    core::Item item;
    item.id = "quv-pick:" + slug;
    item.name = slug;
    item.type = std::move(type);
    item.category = std::move(category);
    item.repo = "makers/" + slug;
    item.pick = core::PickInfo {};
    item.pick->id = slug;
    item.pick->summary = { summary, summary };
    return item;
}

// Has no pick part. The id is used as given, so a test can hand it a pick's id.
core::Item plain(std::string id, std::string name, std::string repo)
{
    core::Item item;
    item.id = std::move(id);
    item.name = std::move(name);
    item.repo = std::move(repo);
    item.type = "skill";
    item.category = "kod";
    return item;
}

std::vector<std::string> ids(const std::vector<core::Item>& items)
{
    std::vector<std::string> out;
    for (const auto& item : items)
        out.push_back(item.id);
    return out;
}

// Picks first, as merged, then an item that is not a well-formed pick.
std::vector<core::Item> catalog()
{
    // Its type, category and summary would match several of the queries below. The capital letter
    // in its id is what has to keep it out, so it appears in no expected list.
    auto upper = pick("upper", "skill", "kod", "Reads PDF files");
    upper.id = "quv-pick:Upper";
    return { pick("pdf-tools", "skill", "kod", "Reads PDF files"),
        pick("search", "mcp", "veri", "Web search"),
        pick("pdf-forms", "skill", "icerik", "Fills PDF forms and reads PDF files"), upper,
        plain("skill:a/b:pdf", "pdf", "a/b") };
}

TEST(FindPick, TakesTheSlugOrPColonAndNothingElse)
{
    auto items = catalog();
    struct Case {
        const char* key;
        const char* found;
    };
    // Keys are taken literally: no trimming, no change of case, and the full item id is not a key.
    // "p:" leaves an empty slug, and "pdf" is the name of the ordinary item, which is not a pick.
    // A null second field means nothing may be found.
    for (auto [key, found] : { Case { "search", "quv-pick:search" }, Case { "p:search", "quv-pick:search" },
             Case { "quv-pick:search", nullptr }, Case { " search", nullptr }, Case { "search ", nullptr },
             Case { "SEARCH", nullptr }, Case { "Upper", nullptr }, Case { "p:", nullptr },
             Case { "", nullptr }, Case { "pdf", nullptr } }) {
        const core::Item* item = find(items, key);
        if (found) {
            ASSERT_NE(item, nullptr) << key;
            EXPECT_EQ(item->id, found) << key;
        } else {
            EXPECT_EQ(item, nullptr) << key;
        }
    }
}

// The expected ids are in answer order; an empty list means no pick leads.
struct LeadingCase {
    const char* label;
    core::Query query;
    std::vector<std::string> expected;
};

// googletest finds this overload through the argument's namespace and then prints the label in
// failures instead of the raw bytes.
void PrintTo(const LeadingCase& c, std::ostream* out)
{
    *out << c.label;
}

class Leading : public testing::TestWithParam<LeadingCase> { };

TEST_P(Leading, AnswersTheMatchingPicksBestFirst)
{
    EXPECT_EQ(ids(leading(GetParam().query, catalog())), GetParam().expected);
}

// A sort by stars gives no picks when browsing, but with a search the matching ones still lead.
// Each term has to match: "pdf forms" leaves out pdf-tools, which has "pdf" but no "forms".
// Surrounding spaces and upper case in the search make no difference.
INSTANTIATE_TEST_SUITE_P(Cases, Leading,
    testing::Values(LeadingCase { "no_search_no_sort", {},
                        { "quv-pick:pdf-tools", "quv-pick:search", "quv-pick:pdf-forms" } },
        LeadingCase { "recommended", { .sort = "recommended" },
            { "quv-pick:pdf-tools", "quv-pick:search", "quv-pick:pdf-forms" } },
        LeadingCase { "sorted_by_stars_without_search", { .sort = "stars" }, {} },
        LeadingCase {
            "sorted_by_stars_with_search", { .search = "web", .sort = "stars" }, { "quv-pick:search" } },
        LeadingCase { "kind_all", { .kind = "all" },
            { "quv-pick:pdf-tools", "quv-pick:search", "quv-pick:pdf-forms" } },
        LeadingCase { "kind_mcp", { .kind = "mcp" }, { "quv-pick:search" } },
        LeadingCase {
            "kind_skill_and_category", { .kind = "skill", .category = "icerik" }, { "quv-pick:pdf-forms" } },
        LeadingCase { "term_matching_nothing", { .search = "spreadsheet" }, {} },
        // "forms" scores in the name and the pick texts, so the later pick comes first.
        LeadingCase { "best_first", { .search = "pdf forms" }, { "quv-pick:pdf-forms" } },
        LeadingCase { "equal_scores_keep_order", { .search = "  PDF " },
            { "quv-pick:pdf-tools", "quv-pick:pdf-forms" } },
        LeadingCase { "root_locale_lower_case", { .search = "WEB SEARCH" }, { "quv-pick:search" } }));

TEST(Leading, PutsAHigherScoreFirst)
{
    auto items = catalog();
    // "search" is the name of the second pick and only a word of the first's texts.
    items[0].pick->summary = { "Web search tools", "Web" };
    // In catalog order pdf-tools would come first, so this order can come from the scores alone.
    EXPECT_EQ(ids(leading({ .search = "search" }, items)),
        (std::vector<std::string> { "quv-pick:search", "quv-pick:pdf-tools" }));
}

TEST(PutFirst, LeadsPageZeroWithoutDuplicatesAndLeavesOtherPages)
{
    std::vector<core::Item> picks { pick("pdf-tools", "skill", "kod", "Reads PDF files") };
    // The first entry repeats the pick by repository and name in another case, the third by id
    // under a different name and repository. Both must give way to the pick, which leaves site:2.
    std::vector<core::Item> page { plain("site:1", "PDF-Tools", "Makers/PDF-TOOLS"),
        plain("site:2", "other", "x/y"), plain("quv-pick:pdf-tools", "renamed", "z/z") };
    EXPECT_EQ(ids(put_first(0, picks, page)), (std::vector<std::string> { "quv-pick:pdf-tools", "site:2" }));
    // Any page but the first comes back as it was, even with entries that repeat a pick. An empty
    // list of picks likewise changes nothing on page zero.
    EXPECT_EQ(ids(put_first(1, picks, page)), ids(page));
    EXPECT_EQ(ids(put_first(0, {}, page)), ids(page));
}

TEST(SameItem, ComparesIdsExactlyAndRepositoryWithNameIgnoringCase)
{
    std::vector<core::Item> picks { pick("pdf-tools", "skill", "kod", "") };
    // The name "x" and the empty repository match nothing, so the id decides alone here and in the
    // next line, where a change of case is enough to fail.
    EXPECT_TRUE(same_item(picks, plain("quv-pick:pdf-tools", "x", "")));
    EXPECT_FALSE(same_item(picks, plain("QUV-PICK:pdf-tools", "x", "")));
    EXPECT_TRUE(same_item(picks, plain("site:1", "Pdf-Tools", "MAKERS/pdf-tools")));
    // Repository and name must both agree: here the name fits and the repository does not, and in
    // the next line it is the other way round.
    EXPECT_FALSE(same_item(picks, plain("site:1", "pdf-tools", "makers/other")));
    EXPECT_FALSE(same_item(picks, plain("site:1", "pdf", "makers/pdf-tools")));
}

} // namespace
} // namespace quv::picks
