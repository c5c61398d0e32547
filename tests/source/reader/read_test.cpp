/*
 * Runs read from start to finish against fake GitHub and registry servers, with a clock the tests
 * move by hand. The fixture serves one repository and an item whose recipe pins a commit and a
 * skill folder; each test adjusts the item or the served answers and then asks for a section.
 * Item, revision and section are checked before anything is fetched, which the tests prove by
 * counting requests. An earlier answer may be used again, so tests that replace one already read
 * set refresh or advance the clock.
 */
#include "source/reader/read.h"

#include <gtest/gtest.h>

#include "fakes/http/fake_github.h"
#include "fakes/http/mcp_registry.h"
#include "fakes/http/skills_registry.h"
#include "support/result_assertions.h"
#include "support/temp_folder.h"
#include "util/time/time_point.h"

namespace quv::source {
namespace {

using util::json::Ordered;
using Tree = fakes::FakeGitHub::TreeEntry;

// The pin and the branch head must differ, or the tests could not tell which of them a section
// used.
const std::string pin = "0123456789abcdef0123456789abcdef01234567";
const std::string head = "89abcdef0123456789abcdef0123456789abcdef";
// Each object gets its own repeated digit, all forty hex digits long, because the tree walk
// refuses an id such as short.
const std::string root_tree = std::string(40, '1');
const std::string skills_tree = std::string(40, '2');
const std::string deck_tree = std::string(40, '3');
const std::string blob = std::string(40, '4');
const std::string huge_tree = std::string(40, '5');
constexpr std::int64_t start_seconds = 1'700'000'000;

constexpr const char* symlink_text = "Sembolik bağlantı, alt modül veya desteklenmeyen dosya; GitHub’da aç.";
constexpr const char* outside_text = "Dosya skill klasörünün dışında.";

// Holds the item, the servers' state and the clock for one test. GoogleTest builds a new fixture
// for each test, so changes to item or to the served answers do not leak into the next one.
class ReadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        item.id = "skill:acme/deck";
        item.repo = "acme/deck";
        item.source = "https://github.com/acme/deck";
        // The slashes around the directory are deliberate: the overview must report the root as
        // skills/deck.
        item.install = nlohmann::json { { "kind", "skill" }, { "repo", "acme/deck" }, { "revision", pin },
            { "directory", "/skills/deck/" } };
        github.repository_page("acme/deck", "main", "Cards", "MIT");
        github.commits("/repos/acme/deck/commits?sha=main&per_page=1", { head });
        // From here the answers form the chain a file read follows: the pinned commit names
        // root_tree, whose skills entry names skills_tree, whose deck entry names deck_tree, which
        // lists the files.
        github.git_commit("acme/deck", pin, root_tree);
        github.tree("acme/deck", root_tree,
            { { "skills", "040000", "tree", skills_tree }, { "README.md", "100644", "blob", blob },
                { "big", "040000", "tree", huge_tree } });
        github.tree("acme/deck", skills_tree, { { "deck", "040000", "tree", deck_tree } });
        // Git modes decide what may be previewed: 100644 and 100755 are regular files, 120000 is a
        // symbolic link, 160000 a submodule and 040000 a folder.
        github.tree("acme/deck", deck_tree,
            { { "SKILL.md", "100644", "blob", blob }, { "run.sh", "100755", "blob", blob },
                { "linked.md", "120000", "blob", blob }, { "vendor", "160000", "commit", blob },
                { "docs", "040000", "tree", blob }, { "odd", "100644", "blob", "not hex" } });
        // The final true makes this tree one that cannot be read in full, so a walk through big
        // ends in the limit error.
        github.tree("acme/deck", huge_tree, {}, true);
        github.file("acme/deck", "skills/deck/SKILL.md", pin, "# Deck\n");
        github.file("acme/deck", "skills/deck/run.sh", pin, "echo\n");
        github.readme("acme/deck", pin, "README.md", "# Acme deck\n");
        // The last two entries point outside skills/deck, one directly and one through a dot
        // segment, and must be missing from the listing.
        github.folder("acme/deck", "skills/deck", pin,
            { { "SKILL.md", "skills/deck/SKILL.md", "file", 7 }, { "docs", "skills/deck/docs", "dir" },
                { "stray", "skills/other/x.md", "file" }, { "dots", "skills/deck/../x", "file" } });
        github.start();
    }

    // Leaving the revision out means the pin, while an empty string is passed on as it is; the
    // overview tests and the missing revision test depend on that difference.
    Result<Envelope> read_section(const std::string& section, const std::string& path = "",
        std::optional<std::string> revision = std::nullopt, std::uint32_t page = 1, bool refresh = false)
    {
        SourcePlaces places { temp.path(), github.endpoints(), clock };
        return read(places, item, { section, path, revision.value_or(pin), page, refresh });
    }

    // The cast is needed to reach server() from a const method. The count covers the whole test,
    // so a test with several reads sees their sum.
    std::size_t requests() const { return const_cast<fakes::FakeGitHub&>(github).server().requests().size(); }
    // Needs at least one earlier request, since back() on an empty list is undefined.
    std::string last_target() { return github.server().requests().back().target; }

    // Must stay above github, which is built from this path. Members are destroyed in reverse
    // order, so the folder also outlives the fake server.
    testing::TempFolder temp;
    fakes::FakeGitHub github { temp.path() };
    util::time::ManualClock clock { util::time::TimePoint(std::chrono::seconds(start_seconds)) };
    core::Item item;
};

TEST_F(ReadTest, PinnedOverviewAsksOnce)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto envelope, read_section("overview", "", ""));
    EXPECT_EQ(util::json::to_text(envelope.data),
        R"({"repo":"acme/deck","root":"skills/deck","revision":")" + pin
            + R"(","pinned":true,"description":"Cards","defaultBranch":"main","license":"MIT",)"
              R"("url":"https://github.com/acme/deck"})");
    // The recipe already supplies the revision, so only the repository page is fetched and the
    // branch head is not looked up.
    EXPECT_EQ(requests(), 1u);
}

TEST_F(ReadTest, UnpinnedOverviewReadsTheDefaultBranchHead)
{
    // Without a recipe the revision has to come from the default branch: the first request finds
    // the branch name and the second its newest commit. The root is then empty.
    item.install = nullptr;
    QUV_ASSERT_OK_AND_ASSIGN(auto envelope, read_section("overview", "", ""));
    EXPECT_EQ(envelope.data["revision"], head);
    EXPECT_EQ(envelope.data["pinned"], false);
    EXPECT_EQ(envelope.data["root"], "");
    EXPECT_EQ(requests(), 2u);

    // Later, the head request fails while the repository answers afresh.
    clock.advance(std::chrono::hours(1));
    // Only the head request fails, so the result mixes a fresh repository page with the head read
    // an hour earlier. The fetch time is the newer one, 1,700,000,000 + 3,600 = 1,700,003,600, yet
    // the envelope is marked stale and carries the failure as a warning.
    github.answer("/repos/acme/deck/commits?sha=main&per_page=1", 500, "{}");
    QUV_ASSERT_OK_AND_ASSIGN(auto later, read_section("overview", "", ""));
    EXPECT_EQ(later.data["revision"], head);
    EXPECT_EQ(later.fetched_at, std::uint64_t(start_seconds + 3'600));
    EXPECT_TRUE(later.stale);
    EXPECT_EQ(later.warning, "GitHub kaynağı şu anda yanıt veremiyor. Tekrar dene.");
}

TEST_F(ReadTest, UnpinnedOverviewNeedsABranchAndAHead)
{
    item.install = nullptr;
    github.commits("/repos/acme/deck/commits?sha=main&per_page=1", {});
    QUV_ASSERT_ERROR(read_section("overview", "", ""), "Depoda okunabilir commit bulunamadı.");
    github.answer("/repos/acme/deck", 200, R"({"default_branch":null})");
    // Refresh is needed because the repository page was already read by the call above and might
    // otherwise be answered from that copy.
    QUV_ASSERT_ERROR(read_section("overview", "", "", 1, true), "Varsayılan dal bulunamadı.");
}

struct ItemCase {
    const char* repo;
    const char* source;
    const char* directory;
    const char* text;
};

TEST_F(ReadTest, ChecksTheItemBeforeAnyRequest)
{
    // The source rows separate two failures: without a scheme the text is no address at all,
    // whereas another host, plain http or credentials give a valid address that is not supported.
    const ItemCase cases[] = {
        { "acme/deck/extra", "https://github.com/acme/deck", "", "Geçerli bir GitHub deposu bulunamadı." },
        { "acme/..", "https://github.com/acme/deck", "", "Geçerli bir GitHub deposu bulunamadı." },
        { "acme/deck", "github.com/acme/deck", "", "Geçersiz kaynak adresi." },
        { "acme/deck", "https://gitlab.com/acme/deck", "",
            "Bu kaynağın GitHub içeriği desteklenmiyor. Yayıncı sayfasını açabilirsin." },
        { "acme/deck", "http://github.com/acme/deck", "",
            "Bu kaynağın GitHub içeriği desteklenmiyor. Yayıncı sayfasını açabilirsin." },
        { "acme/deck", "https://me:pw@github.com/acme/deck", "",
            "Bu kaynağın GitHub içeriği desteklenmiyor. Yayıncı sayfasını açabilirsin." },
        { "acme/deck", "https://github.com/acme/deck", "skills//deck", "Geçersiz kaynak dosya yolu." },
        { "acme/deck", "https://github.com/acme/deck", "skills/../etc", "Geçersiz kaynak dosya yolu." },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.repo + std::string(" ") + row.source + " " + row.directory);
        item.repo = row.repo;
        item.source = row.source;
        item.install = nlohmann::json { { "directory", row.directory } };
        // Going through three sections shows that these checks come before the section is chosen;
        // the request count below shows that they also come before the network.
        for (const char* section : { "overview", "files", "commits" })
            QUV_ASSERT_ERROR(read_section(section, "", pin), row.text);
    }
    EXPECT_EQ(requests(), 0u);
}

TEST_F(ReadTest, ChecksTheRevisionThenTheSection)
{
    const char* required = "Geçerli kaynak sürümü gerekli.";
    QUV_ASSERT_ERROR(read_section("repo-readme", "", ""), required);
    QUV_ASSERT_ERROR(read_section("file", "skills/deck/SKILL.md", "main"), required);
    // Both the section and the revision are wrong here, and the revision error wins, which fixes
    // the order of the two checks.
    QUV_ASSERT_ERROR(read_section("nonsense", "", "main"), required);
    // Forty uppercase hex digits have the right form, but the comparison with the recipe is
    // case-sensitive, so the same commit in capitals is a mismatch.
    std::string upper = pin;
    std::ranges::transform(upper, upper.begin(), [](char c) { return char(std::toupper(c)); });
    QUV_ASSERT_ERROR(
        read_section("files", "skills/deck", upper), "Kaynak sürümü kurulum tarifiyle eşleşmiyor.");
    QUV_ASSERT_ERROR(
        read_section("files", "skills/deck", head), "Kaynak sürümü kurulum tarifiyle eşleşmiyor.");
    QUV_ASSERT_ERROR(read_section("nonsense"), "Bilinmeyen kaynak bölümü.");
    EXPECT_EQ(requests(), 0u);
}

TEST_F(ReadTest, HistoryPagesOfTwenty)
{
    // The skill folder narrows the history to its own commits. As a query value its slash is sent
    // as %2F; the fake only has an answer for that exact target.
    github.commits("/repos/acme/deck/commits?per_page=20&page=1&path=skills%2Fdeck", { head, pin });
    github.releases("/repos/acme/deck/releases?per_page=20&page=500", { "v1.0.0" });
    QUV_ASSERT_OK_AND_ASSIGN(auto commits, read_section("commits", "", pin, 1));
    ASSERT_EQ(commits.data.size(), 2u);
    EXPECT_EQ(commits.data[0]["sha"], head);
    QUV_ASSERT_OK_AND_ASSIGN(auto releases, read_section("releases", "", pin, 500));
    EXPECT_EQ(releases.data[0]["tag_name"], "v1.0.0");

    // With no recipe there is no folder, so the path parameter must vanish rather than be sent
    // empty.
    item.install = nullptr;
    github.commits("/repos/acme/deck/commits?per_page=20&page=2", { head });
    QUV_ASSERT_OK(read_section("commits", "", head, 2));
    EXPECT_EQ(last_target(), "/repos/acme/deck/commits?per_page=20&page=2");

    // Pages run from 1 to 500: the releases read above used 500, and the values on either side of
    // the range are refused.
    for (std::uint32_t page : { 0u, 501u })
        QUV_ASSERT_ERROR(read_section("commits", "", head, page), "Geçersiz geçmiş sayfası.");
    // A successful status is not enough; an object where a list is expected has to be an error.
    github.answer("/repos/acme/deck/releases?per_page=20&page=1", 200, R"({"message":"odd"})");
    QUV_ASSERT_ERROR(read_section("releases", "", head, 1), "Geçmiş yanıtı okunamadı.");
}

TEST_F(ReadTest, FilesListTheSkillFolderOnly)
{
    // Two of the four served entries remain. The folder came without a size and is listed with 0.
    QUV_ASSERT_OK_AND_ASSIGN(auto listing, read_section("files", "skills/deck"));
    EXPECT_EQ(util::json::to_text(listing.data),
        R"([{"name":"SKILL.md","path":"skills/deck/SKILL.md","type":"file","size":7,)"
        R"("url":"https://github.com/tree/skills/deck/SKILL.md"},)"
        R"({"name":"docs","path":"skills/deck/docs","type":"dir","size":0,"url":"https://github.com/tree/skills/deck/docs"}])");
    // The top of the repository lies outside the skill folder, and so does skills/decks, although
    // it starts with the same letters.
    QUV_ASSERT_ERROR(read_section("files", ""), outside_text);
    QUV_ASSERT_ERROR(read_section("files", "skills/decks"), outside_text);
    // GitHub answers a file path with an object instead of a list, which is how the folder request
    // notices the mistake.
    QUV_ASSERT_ERROR(read_section("files", "skills/deck/SKILL.md"), "Bu yol bir klasör değil.");
    QUV_ASSERT_ERROR(read_section("files", "skills/deck/"), "Geçersiz kaynak dosya yolu.");
}

TEST_F(ReadTest, AFileIsPreviewedOnlyAfterItsTreeIsWalked)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto file, read_section("file", "skills/deck/SKILL.md"));
    EXPECT_EQ(file.data["text"], "# Deck\n");
    EXPECT_EQ(file.data["path"], "skills/deck/SKILL.md");
    // The executable mode 100755 is still a regular file and may be previewed.
    QUV_ASSERT_OK(read_section("file", "skills/deck/run.sh"));

    // The walk needs a folder at each step before the last and a regular file at the end. So
    // vendor/x.md stops at the submodule, SKILL.md/x at a file used as a folder, and docs fails
    // because the path ends on a folder. README.md exists in the root tree but is refused for its
    // place.
    struct Case {
        std::string path;
        const char* text;
    } cases[] = {
        { "skills/deck/linked.md", symlink_text },
        { "skills/deck/vendor/x.md", symlink_text },
        { "skills/deck/docs", symlink_text },
        { "skills/deck/SKILL.md/x", symlink_text },
        { "skills/deck/missing.md", "Dosya kaynak ağacında bulunamadı." },
        { "skills/deck/odd/x", symlink_text },
        { "README.md", outside_text },
        { "skills/deck/a\\b", "Geçersiz kaynak dosya yolu." },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.path);
        QUV_ASSERT_ERROR(read_section("file", row.path), row.text);
    }
}

TEST_F(ReadTest, TheTreeWalkHasLimits)
{
    // Dropping the directory makes the root empty, so paths such as big/x.md get past the folder
    // check and reach the tree walk.
    item.install = nlohmann::json { { "revision", pin } };
    // Builds 33 segments, one d plus 32 times /d. That is only 65 characters, so the depth is
    // refused and not the path length.
    std::string deep = "d";
    for (int index = 1; index < 33; ++index)
        deep += "/d";
    QUV_ASSERT_ERROR(read_section("file", deep), "Dosya yolu önizleme için uygun değil.");
    QUV_ASSERT_ERROR(read_section("file", ""), "Dosya yolu önizleme için uygun değil.");
    EXPECT_EQ(requests(), 0u);
    QUV_ASSERT_ERROR(
        read_section("file", "big/x.md"), "Kaynak ağacı önizleme sınırını aşıyor. GitHub’da aç.");

    // The entry has the mode and type of a folder, but its id is not a Git id, so the walk must
    // stop before using it in an address.
    github.tree("acme/deck", deck_tree, { { "sub", "040000", "tree", "short" } });
    QUV_ASSERT_ERROR(read_section("file", "skills/deck/sub/x", pin, 1, true), "Geçersiz Git ağacı.");
    // The file is listed with a proper mode but without an id, leaving nothing to verify the
    // content against.
    github.answer("/repos/acme/deck/git/trees/" + deck_tree, 200,
        R"({"tree":[{"path":"SKILL.md","mode":"100644","type":"blob"}],"truncated":false})");
    QUV_ASSERT_ERROR(
        read_section("file", "skills/deck/SKILL.md", pin, 1, true), "Kaynak dosyası doğrulanamadı.");
    // A tree that is an object instead of a list counts as having no entries, hence the not found
    // error.
    github.answer("/repos/acme/deck/git/trees/" + deck_tree, 200, R"({"tree":{"SKILL.md":1}})");
    QUV_ASSERT_ERROR(
        read_section("file", "skills/deck/SKILL.md", pin, 1, true), "Dosya kaynak ağacında bulunamadı.");
    github.answer("/repos/acme/deck/git/commits/" + pin, 200, R"({"tree":{}})");
    QUV_ASSERT_ERROR(read_section("file", "skills/deck/SKILL.md", pin, 1, true), "Kaynak ağacı bulunamadı.");
}

TEST_F(ReadTest, TheReadmeMayLieOutsideTheSkillFolder)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto readme, read_section("repo-readme"));
    EXPECT_EQ(readme.data["text"], "# Acme deck\n");
    // README.md sits at the top, so the walk ends after the root tree. That this is the last
    // request also shows that the text came from the readme answer, with no further fetch of the
    // file.
    EXPECT_EQ(last_target(), "/repos/acme/deck/git/trees/" + root_tree);
    // Without a path in the answer there is nothing to look up in the tree, so the readme cannot
    // be shown.
    github.answer("/repos/acme/deck/readme?ref=" + pin, 200, R"({"type":"file"})");
    QUV_ASSERT_ERROR(read_section("repo-readme", "", pin, 1, true), "README yolu bulunamadı.");
}

TEST_F(ReadTest, RegistryEntries)
{
    testing::TempFolder skills_folder;
    testing::TempFolder mcp_folder;
    fakes::FakeSkillsRegistry skills(skills_folder.path());
    fakes::FakeMcpRegistry mcp(mcp_folder.path());
    skills.publish("ann", "deck", fakes::FakeSkillsRegistry::entry_json("Deck", "ann"), "");
    mcp.publish("io.acme%2Fserver/versions/latest",
        fakes::FakeMcpRegistry::server_json(
            "io.acme/server", "Acme", { { "sse", "https://mcp.acme.example" } }));
    skills.start();
    mcp.start();
    auto endpoints = github.endpoints();
    // The items keep their public addresses; only the endpoints send the requests to the local
    // fakes.
    endpoints.skills_registry = skills.server().base_url();
    endpoints.mcp_registry = mcp.server().base_url();

    struct Case {
        std::string source;
        const util::http::Endpoints& endpoints;
        const char* kind;
        const char* title;
    } cases[] = {
        // The registries' own pages, read from the fakes the endpoints name.
        { "https://clawhub.ai/ann/skills/deck", skills.endpoints(), "clawhub", "Deck" },
        { "https://registry.modelcontextprotocol.io/v0.1/servers/io.acme%2Fserver/versions/latest",
            mcp.endpoints(), "registry", "Acme" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.source);
        auto places_endpoints = endpoints;
        // Each fake has its own certificate file, but the endpoints hold just one, so it is
        // switched for the row being read.
        places_endpoints.ca_file = row.endpoints.ca_file;
        item.source = row.source;
        // This repository name would fail the GitHub checks, and the call also passes an empty
        // revision and page 0. The external section must work without them, because it relies on
        // the source alone.
        item.repo = "not a repo";
        QUV_ASSERT_OK_AND_ASSIGN(auto envelope,
            read({ temp.path(), places_endpoints, clock }, item, { "external", "", "", 0, false }));
        EXPECT_EQ(envelope.data["kind"], row.kind);
        EXPECT_EQ(envelope.data["title"], row.title);
        EXPECT_FALSE(envelope.stale);
    }
    item.source = "https://github.com/acme/deck";
    // A GitHub source is no registry page, so it is refused here even though the other sections
    // accept it.
    QUV_ASSERT_ERROR(read({ temp.path(), endpoints, clock }, item, { "external", "", "", 0, false }),
        "Bu kaynak uygulama içinde gösterilemiyor.");
}

} // namespace
} // namespace quv::source
