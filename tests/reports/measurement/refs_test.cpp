/*
 * Checks how catalog items and reported names become short references of the form k:, p: or u:
 * plus an id. The plain functions come first, the form check and the slug, since CatalogRefs
 * builds on both: an item takes its reference from its page on the site if it has one, else from
 * the slug of its name. The remaining tests ask a finished CatalogRefs by item id, by type and
 * name, or by a reference someone reported, and show that an ambiguous name gives no answer rather
 * than a guess.
 */
#include "reports/measurement/refs.h"

#include <gtest/gtest.h>

#include "core/query/shared_catalog.h"
#include "core/support/catalog_items.h"
#include "live_catalog/live_catalog.h"
#include "support/temp_folder.h"
#include "util/http/endpoints.h"

namespace quv::reports::measurement::inventory {
namespace {

constexpr std::string_view site = "https://quvskills.test";

// The source decides which path an item takes: a page address below the site constant yields the
// id in that address, while another host, plain http or an empty source leaves the name as the
// origin of the reference.
core::Item sourced(std::string id, std::string name, std::string source, std::string type = "skill")
{
    auto made = testing::item(std::move(id), std::move(name), std::move(type));
    made.source = std::move(source);
    return made;
}

// The empty PickInfo is enough to mark the item as a pick. Its reference then comes from its id,
// so quv-pick:best-tools becomes p:best-tools whatever its name says.
core::Item pick(std::string id, std::string name)
{
    auto made = testing::item(std::move(id), std::move(name));
    made.pick = core::PickInfo {};
    return made;
}

TEST(ReferenceCheck, AcceptsOnlyTheSitesForm)
{
    // The limit counts the part behind the colon: 160 characters pass, making 162 in all, and one
    // more fails.
    std::string longest = "k:" + std::string(160, 'a');
    struct Case {
        std::string text;
        bool valid;
    };
    for (const Case& c : {
             Case { "k:a", true },
             Case { "p:0x", true },
             Case { "u:a.B_c-d", true },
             Case { longest, true },
             Case { longest + "a", false },
             Case { "k:", false },
             Case { "x:abc", false },
             Case { "K:abc", false },
             Case { "k:Abc", false },
             Case { "k:-abc", false },
             Case { "k:ab/c", false },
             Case { "k:ab c", false },
             Case { "kk:abc", false },
         })
        EXPECT_EQ(valid_reference(c.text), c.valid) << c.text;
}

TEST(NameSlug, LowersJoinsAndCuts)
{
    struct Case {
        std::string name;
        std::optional<std::string> slug;
    };
    // Runs of other characters collapse into one hyphen and leading or trailing ones vanish, but
    // the cut to 60 comes after that. So 59 x's, a space and a y become 61 characters, and the cut
    // leaves a hyphen at the end. A letter outside ASCII refuses the whole name instead of being
    // dropped, as Café shows.
    for (const Case& c : {
             Case { "PDF Tools", "pdf-tools" },
             Case { "  --Git__Hub  helper!! ", "git-hub-helper" },
             Case { "a/b", "a-b" },
             Case { "***", std::nullopt },
             Case { "", std::nullopt },
             Case { "Café", std::nullopt },
             Case { std::string(70, 'x'), std::string(60, 'x') },
             Case { std::string(59, 'x') + " y", std::string(59, 'x') + "-" },
         })
        EXPECT_EQ(slug(c.name), c.slug) << c.name;
}

// Built at once, or by the first look-up from a catalog kept alive by the
// references: the same answers.
enum class Built { at_once, on_first_use };

class CatalogRefsBuilt : public ::testing::TestWithParam<Built> {
protected:
    static CatalogRefs make(std::vector<core::Item> items)
    {
        // The vector ends with this call, so what build returns has to stand without it.
        if (GetParam() == Built::at_once)
            return CatalogRefs::build(items, site);
        // Here the items move into a shared catalog and the site is copied into a string, because
        // both are needed again at the first look-up, long after this function has returned.
        return CatalogRefs::on_first_use(
            std::make_shared<const core::CatalogItems>(
                std::make_move_iterator(items.begin()), std::make_move_iterator(items.end())),
            std::string(site));
    }
};

INSTANTIATE_TEST_SUITE_P(Both, CatalogRefsBuilt, ::testing::Values(Built::at_once, Built::on_first_use));

TEST_P(CatalogRefsBuilt, GivesEachItemItsReference)
{
    // Items a and b differ in spelling yet both slug to shared-name. Item d carries its id as an
    // escaped query value, which decodes to "hand made" and fails the form check because of the
    // space. Items f and g look like site pages but differ in host or scheme, so their addresses
    // count for nothing.
    std::vector<core::Item> items = {
        pick("quv-pick:best-tools", "Best tools"),
        pick("quv-pick:-bad", "Bad pick"),
        sourced("a", "Shared Name", "https://github.com/x/a"),
        sourced("b", "Shared  name!", "https://github.com/x/b"),
        sourced("c", "Paged", "https://quvskills.test/k/paged-skill"),
        sourced("d", "Pick page", "https://quvskills.test/skill?x=1&id=hand%20made"),
        sourced("e", "Product", "https://quvskills.test/product?id=kit-1"),
        sourced("f", "Elsewhere", "https://other.test/k/elsewhere"),
        sourced("g", "Plain http", "http://quvskills.test/k/plain"),
        sourced("h", "Lonely Skill", "https://github.com/x/lonely"),
        sourced("i", "Server", "", "mcp"),
    };
    // A copy made before the first look-up answers alike.
    const auto made = make(items);
    const auto refs = made;
    struct Case {
        const char* id;
        std::optional<std::string> reference;
    };
    for (const Case& c : {
             Case { "quv-pick:best-tools", "p:best-tools" },
             Case { "quv-pick:-bad", std::nullopt },
             // Two names giving one slug leave both unknown.
             Case { "a", std::nullopt },
             Case { "b", std::nullopt },
             Case { "c", "k:paged-skill" },
             // A page id that fails the check falls back to the slug.
             Case { "d", "k:pick-page" },
             Case { "e", "u:kit-1" },
             Case { "f", "k:elsewhere" },
             Case { "g", "k:plain-http" },
             Case { "h", "k:lonely-skill" },
             Case { "i", "k:server" },
             Case { "missing", std::nullopt },
         })
        EXPECT_EQ(refs.item_ref(c.id, nullptr), c.reference) << c.id;

    // An item with a page answers to two names: the slug of its own name, here paged, and the id
    // from its address, here paged-skill. Both lead to the reference made from the address.
    EXPECT_EQ(refs.name_ref("skill", "PAGED"), "k:paged-skill");
    EXPECT_EQ(refs.name_ref("skill", "paged-skill"), "k:paged-skill");
    EXPECT_EQ(refs.name_ref("skill", "lonely skill"), "k:lonely-skill");
    EXPECT_EQ(refs.name_ref("mcp", "server"), "k:server");
    // Names are kept apart by type, so a server's name is unknown among skills.
    EXPECT_EQ(refs.name_ref("skill", "server"), std::nullopt);
    // Picks get no names.
    EXPECT_EQ(refs.name_ref("skill", "best tools"), std::nullopt);

    EXPECT_EQ(refs.report_ref("u:kit-1"), "u:kit-1");
    // A reported k: text need not have the valid form. Its tail is turned into a slug and looked
    // up, so "Lonely Skill" finds lonely-skill.
    EXPECT_EQ(refs.report_ref("k:Lonely Skill"), "k:lonely-skill");
    // A k: reference holds no type, so a server is found as well as a skill.
    EXPECT_EQ(refs.report_ref("k:server"), "k:server");
    EXPECT_EQ(refs.report_ref("k:nothing"), std::nullopt);
    EXPECT_EQ(refs.report_ref("lonely"), std::nullopt);
}

TEST(CatalogRefs, DropsNamesTwoReferencesShare)
{
    auto first = sourced("one", "tool", "https://quvskills.test/k/first");
    // The part of the repository behind the slash also serves as a name. Both items would claim
    // "shared", so that name is dropped, while their own names and references stay usable.
    first.repo = "acme/shared";
    auto second = sourced("two", "Other", "https://quvskills.test/k/second");
    second.repo = "zeta/shared";
    auto refs = CatalogRefs::build(std::vector { first, second }, site);
    EXPECT_EQ(refs.name_ref("skill", "shared"), std::nullopt);
    EXPECT_EQ(refs.name_ref("skill", "tool"), "k:first");
    EXPECT_EQ(refs.item_ref("one", nullptr), "k:first");
    EXPECT_EQ(refs.item_ref("two", nullptr), "k:second");
}

TEST(CatalogRefs, KnowsLiveItemsByTheirSlug)
{
    testing::TempFolder temp;
    std::vector<core::Item> items = { sourced("local", "Local", "") };
    auto shared = core::SharedCatalog::create(testing::catalog_of(items));
    auto endpoints = util::http::Endpoints::compiled_in();
    auto live = live_catalog::LiveCatalog::create(temp.path(), shared, endpoints);
    ASSERT_TRUE(live) << live.error();
    auto refs = CatalogRefs::build(items, site);
    // This id is not among the items given to build; its reference is made from the part behind
    // quv-live: alone.
    EXPECT_EQ(refs.item_ref("quv-live:site-slug", live->get()), "k:site-slug");
    EXPECT_EQ(refs.item_ref("local", live->get()), "k:local");
    // A live slug must pass the form check as it stands. It is not lowered into bad-slug, since
    // that could name another item.
    EXPECT_EQ(refs.item_ref("quv-live:Bad_Slug", live->get()), std::nullopt);
}

TEST(ReportedSkill, MapsKnownAndIndexedIdsOnce)
{
    auto refs = CatalogRefs::build(std::vector { sourced("h", "Lonely Skill", "") }, site);
    // References in this map are accepted as they are, even with no CatalogRefs at hand.
    PresenceMap known = { { "u:seen-before", { "claude", "otonom" } } };
    std::set<std::string> produced;
    auto entry = [](nlohmann::json id) {
        return nlohmann::json { { "id", std::move(id) }, { "installed", true } };
    };
    EXPECT_EQ(CatalogRefs::reported_skill(entry("u:seen-before"), known, nullptr, produced),
        entry("u:seen-before"));
    // Without an index an unfamiliar id cannot be mapped, so the entry is left out. The same entry
    // passes in the next call, which has the index, and comes back with its id rewritten and its
    // other field untouched.
    EXPECT_EQ(CatalogRefs::reported_skill(entry("k:Lonely Skill"), known, nullptr, produced), std::nullopt);
    EXPECT_EQ(CatalogRefs::reported_skill(entry("k:Lonely Skill"), known, &refs, produced),
        entry("k:lonely-skill"));
    // The set carries over between calls: k:lonely-skill was produced by the call before, so a
    // second spelling of the same skill is not reported twice.
    EXPECT_EQ(CatalogRefs::reported_skill(entry("k:lonely-skill"), known, &refs, produced), std::nullopt);
    EXPECT_EQ(CatalogRefs::reported_skill(entry(5), known, &refs, produced), std::nullopt);
    EXPECT_EQ(CatalogRefs::reported_skill(nlohmann::json("k:x"), known, &refs, produced), std::nullopt);
}

} // namespace
} // namespace quv::reports::measurement::inventory
