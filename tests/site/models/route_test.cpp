/*
 * Checks how a link, full or relative, is turned into the screen the app should open, given the
 * host of the site. The table feeds links to Route::from_link and compares the dumped route, so
 * kind, id, anchor and community are fixed together. A link that cannot be placed is not an error
 * but gives the "site" kind, keeping its anchor if it has one. Separate tests cover the length
 * limit of identifiers and the query lookup used for values such as id.
 */
#include "site/models/route.h"

#include <gtest/gtest.h>

namespace quv::site::models {
namespace {

constexpr std::string_view host = "quvskills.example";

struct RouteCase {
    const char* link;
    const char* expected;
};

class FromLink : public testing::TestWithParam<RouteCase> { };

TEST_P(FromLink, names_the_screen)
{
    // The dump writes absent parts as null, so a row also proves that nothing was filled in by
    // mistake.
    EXPECT_EQ(Route::from_link(GetParam().link, host).to_value().dump(), GetParam().expected)
        << GetParam().link;
}

// Order matters where parts compete. In "/c/my-team?kayit=5&topic=7" kayit wins over topic, giving
// support with id 5, and "#destek" also turns a topic link into support, without an id. The
// fragment is cut off before the query is read, so in "panel.html#messages?to=u1" the whole tail
// is the anchor and no to value is found. An unusable id usually leaves the kind in place with a
// null id, but "/c/my team" falls back to site. Community names are lowered, so My-Team becomes
// my-team; page names are matched with case, so "/SKILL.html" is unknown.
INSTANTIATE_TEST_SUITE_P(Links, FromLink,
    testing::Values(RouteCase { "https://quvskills.example/skill.html?id=abc#top",
                        R"({"kind":"skill","id":"abc","anchor":"top","community":null})" },
        RouteCase { "https://www.quvskills.example/skill.html?id=abc#top",
            R"({"kind":"skill","id":"abc","anchor":"top","community":null})" },
        RouteCase { "  https://quvskills.example/skill.html?id=abc  ",
            R"({"kind":"skill","id":"abc","anchor":null,"community":null})" },
        RouteCase { "http://quvskills.example/skill.html?id=abc#top",
            R"({"kind":"site","id":null,"anchor":"top","community":null})" },
        RouteCase { "https://QUVSKILLS.example/skill.html?id=abc#top",
            R"({"kind":"site","id":null,"anchor":"top","community":null})" },
        RouteCase {
            "/k/some-skill/", R"({"kind":"skill","id":"some-skill","anchor":null,"community":null})" },
        RouteCase { "k/some/skill", R"({"kind":"skill","id":null,"anchor":null,"community":null})" },
        RouteCase { "/k", R"({"kind":"site","id":null,"anchor":null,"community":null})" },
        RouteCase { "/u/ada", R"({"kind":"profile","id":"ada","anchor":null,"community":null})" },
        RouteCase { "/dev/ada", R"({"kind":"profile","id":"ada","anchor":null,"community":null})" },
        RouteCase {
            "/c/My-Team?topic=12", R"({"kind":"topic","id":"12","anchor":null,"community":"my-team"})" },
        RouteCase { "/c/my-team", R"({"kind":"community","id":"my-team","anchor":null,"community":null})" },
        RouteCase { "/c/my team", R"({"kind":"site","id":null,"anchor":null,"community":null})" },
        RouteCase { "/c/my-team?kayit=5&topic=7",
            R"({"kind":"support","id":"5","anchor":null,"community":"my-team"})" },
        RouteCase { "/c/my-team?topic=7#destek",
            R"({"kind":"support","id":null,"anchor":"destek","community":"my-team"})" },
        RouteCase { "/c", R"({"kind":"community","id":null,"anchor":null,"community":null})" },
        RouteCase { "/skill.html?xid=1&id=2", R"({"kind":"skill","id":"2","anchor":null,"community":null})" },
        RouteCase { "/skill.html?id=&id=2", R"({"kind":"skill","id":null,"anchor":null,"community":null})" },
        RouteCase { "/skill.html?id=a%20b", R"({"kind":"skill","id":null,"anchor":null,"community":null})" },
        RouteCase { "/paket?id=b1", R"({"kind":"bundle","id":"b1","anchor":null,"community":null})" },
        RouteCase { "/product.html?id=p1", R"({"kind":"product","id":"p1","anchor":null,"community":null})" },
        RouteCase { "/profil.html", R"({"kind":"profile","id":null,"anchor":null,"community":null})" },
        RouteCase { "/panel.html?to=u1#messages",
            R"({"kind":"messages","id":"u1","anchor":"messages","community":null})" },
        RouteCase {
            "/panel.html#people", R"({"kind":"people","id":null,"anchor":"people","community":null})" },
        RouteCase { "panel.html#messages?to=u1",
            R"({"kind":"panel","id":null,"anchor":"messages?to=u1","community":null})" },
        RouteCase { "/topluluk.html?konu=9", R"({"kind":"topic","id":"9","anchor":null,"community":null})" },
        RouteCase { "/topluluk.html", R"({"kind":"site","id":null,"anchor":null,"community":null})" },
        RouteCase {
            "/community.html?topic=4", R"({"kind":"topic","id":"4","anchor":null,"community":null})" },
        RouteCase { "/SKILL.html?id=1", R"({"kind":"site","id":null,"anchor":null,"community":null})" },
        RouteCase { "/skill.html/x", R"({"kind":"site","id":null,"anchor":null,"community":null})" },
        RouteCase {
            "https://elsewhere.example/k/x", R"({"kind":"site","id":null,"anchor":null,"community":null})" },
        RouteCase { "", R"({"kind":"site","id":null,"anchor":null,"community":null})" },
        RouteCase { "#only", R"({"kind":"site","id":null,"anchor":"only","community":null})" },
        RouteCase { "/k/x#", R"({"kind":"skill","id":"x","anchor":null,"community":null})" }));

TEST(FromLink, identifiers_are_at_most_160_bytes)
{
    // The limit is inclusive: exactly 160 characters pass, both in the path and in the query.
    std::string longest(160, 'a');
    EXPECT_EQ(Route::from_link("/k/" + longest, host).id, longest);
    // One byte more drops the identifier instead of cutting it short, which could name another
    // record. The kind is still recognised.
    auto too_long = Route::from_link("/k/" + longest + "a", host);
    EXPECT_EQ(too_long.kind, "skill");
    EXPECT_EQ(too_long.id, std::nullopt);
    EXPECT_EQ(Route::from_link("/skill.html?id=" + longest, host).id, longest);
    EXPECT_EQ(Route::from_link("/skill.html?id=" + longest + "a", host).id, std::nullopt);
}

TEST(QueryValue, takes_the_first_pair_of_the_key_raw)
{
    EXPECT_EQ(query_value("a=1&b=2", "b"), "2");
    // The first pair decides even when its value is empty, so the later b=2 is not used as a
    // fallback.
    EXPECT_EQ(query_value("b=&b=2", "b"), std::nullopt);
    // Keys are compared whole; "bb" does not match "b".
    EXPECT_EQ(query_value("bb=1", "b"), std::nullopt);
    // The plus sign is not decoded to a space, and a value holding one is refused, as "a%20b" is
    // in the link table.
    EXPECT_EQ(query_value("b=x+y", "b"), std::nullopt);
    EXPECT_EQ(query_value("", "b"), std::nullopt);
}

} // namespace
} // namespace quv::site::models
