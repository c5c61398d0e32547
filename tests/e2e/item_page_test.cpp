/*
 * Drives the desktop window to one skill's page and checks what it shows while GitHub answers and
 * after it stops. The fixture fills a fake GitHub with one commit, its trees and two files, starts
 * it, and puts its address in the environment before the driver starts. The test then walks the
 * page in order, README first and SKILL.md second, and destroys the fake midway so that the
 * refresh has only stored content to show.
 */
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "e2e/desktop_fixture.h"
#include "fakes/http/fake_github.h"

namespace quv::testing {
namespace {

const std::string repo = "anthropics/skills";
const std::string pin = "9d2f1ae187231d8199c64b5b762e1bdf2244733d";
const std::string folder = "skills/algorithmic-art";
// Spells out the repository and folder again, so a change to `repo` or `folder` has to be made
// here too.
const std::string card = "article[data-card-id=\"skill:anthropics/skills:skills/algorithmic-art/SKILL.md\"]";

// A pinned skill of the bundled catalog opened through its sheet, with its
// repository served by the loopback GitHub.
class ItemPage : public DesktopFixture {
protected:
    void before_driver_starts() override
    {
        std::filesystem::create_directories(home / "github");
        github.emplace(home / "github");
        // Made-up ids of the right length that chain the levels: the commit names the 1s tree,
        // whose "skills" entry names the 2s tree, whose "algorithmic-art" entry names the 3s tree.
        // A mismatch would break the walk down to the files.
        const std::string root_tree(40, '1'), skills_tree(40, '2'), art_tree(40, '3');
        github->repository_page(repo, "main", "Skills", "Apache-2.0");
        github->git_commit(repo, pin, root_tree);
        github->tree(repo, root_tree, { { "skills", "040000", "tree", skills_tree } });
        github->tree(repo, skills_tree, { { "algorithmic-art", "040000", "tree", art_tree } });
        github->tree(repo, art_tree,
            { { "README.md", "100644", "blob", std::string(40, '4') },
                { "SKILL.md", "100644", "blob", std::string(40, '5') } });
        // The same two files as in the tree above, listed by path at the pinned commit; keep both
        // lists alike.
        github->folder(repo, folder, pin,
            { { "README.md", folder + "/README.md", "file" }, { "SKILL.md", folder + "/SKILL.md", "file" } });
        // Holds an image with an error handler and a script link, which would set `__pwned` to 1
        // or 2 if they ran, and a relative link that has to be resolved against the repository.
        github->file(repo, folder + "/README.md", pin,
            "# Algorithmic art\n\n<img src=\"x\" onerror=\"window.__pwned = 1\">\n\n"
            "[Run me](javascript:window.__pwned=2) and [the guide](docs/guide.md).\n");
        // The `>` folds the two description lines into one, which is why the test looks for
        // "Generative art with p5.js." on a single line.
        github->file(repo, folder + "/SKILL.md", pin,
            "---\nname: algorithmic-art\ndescription: >\n  Generative art\n  with p5.js.\n---\n\n# Making "
            "art\n");
        github->start();
        serve_site({ github->server().ca_file() });
        ::setenv("QUV_GITHUB_API_URL", github->server().base_url().c_str(), 1);
    }

    void TearDown() override
    {
        ::unsetenv("QUV_GITHUB_API_URL");
        // The fake outlives the base teardown. Resetting it afterwards also works when the test
        // has already emptied it.
        DesktopFixture::TearDown();
        github.reset();
    }

    // Optional because it is built only once its directory exists, and because the test destroys
    // it midway to take GitHub away.
    std::optional<fakes::FakeGitHub> github;
};

TEST_F(ItemPage, APinnedSkillShowsItsReadmeFilesAndCachedContentWithoutRunningScripts)
{
    start_signed_in();
    // The card's name opens the sheet; its full details open the page, whose code loads on first use.
    ASSERT_TRUE(open_item_page("algorithmic-art", card)) << main_text();
    // The README's single-# title is expected as an h2. Its arrival means the document is
    // rendered, which the one-shot reads below rely on.
    ASSERT_TRUE(wait_for("return !!document.querySelector('.detail-page .document-view h2');", 150))
        << session->execute("return document.querySelector('main').innerText;");
    EXPECT_EQ(session->execute("return document.querySelector('.document-view h2').textContent;"),
        "Algorithmic art");

    // Raw HTML and script addresses in the README render as nothing and as text.
    EXPECT_EQ(session->execute(
                  "return document.querySelectorAll('.document-view img, .document-view [onerror]').length;"),
        0);
    // An anchor left without an address has an empty `href` and would fail this too, so "Run me"
    // may not remain a link of any kind.
    EXPECT_EQ(session->execute("return [...document.querySelectorAll('.document-view a')].some(a => "
                               "!a.href.startsWith('https:'));"),
        false);
    EXPECT_EQ(
        session->execute("return document.querySelector('.document-view').textContent.includes('Run me');"),
        true);
    EXPECT_EQ(session->execute("return [...document.querySelectorAll('.document-view a')].map(a => a.href)"
                               ".includes('https://github.com/"
                  + repo + "/blob/" + pin + "/" + folder + "/docs/guide.md');"),
        true);
    EXPECT_EQ(session->execute("return window.__pwned === undefined;"), true);

    // Files, then SKILL.md with its front matter as a list.
    ASSERT_TRUE(open_tray_item("Files"))
        << session->execute("return document.querySelector('.tray').outerHTML;");
    // The README has no front matter, so this element appears only once SKILL.md has replaced it.
    ASSERT_TRUE(click_text_until(".file-list button", "SKILL.md",
        "return !!document.querySelector('.document-view .md-front-matter');", false))
        << main_text();
    EXPECT_EQ(
        session->execute("return document.querySelector('.md-front-matter').textContent.includes('Generative "
                         "art with p5.js.');"),
        true);

    // GitHub goes away: a refresh shows the stored copy with its fetch time.
    github.reset();
    // A banner, a busy button or a disabled one each show that the click took effect; the banner
    // itself is awaited separately below.
    ASSERT_TRUE(click_text_until("button[aria-label=\"Refresh source data\"]", "",
        "return !!document.querySelector('.detail-banner[data-tone=warning], button[aria-label=\"Refresh "
        "source data\"][aria-busy=true],"
        " button[aria-label=\"Refresh source data\"]:disabled');",
        false, 30));
    ASSERT_TRUE(wait_for("return !!document.querySelector('.detail-banner[data-tone=warning]');", 200))
        << session->execute("return document.querySelector('main').innerText;");
    auto banner
        = session->execute("return document.querySelector('.detail-banner[data-tone=warning]').textContent;");
    ASSERT_TRUE(banner.is_string());
    EXPECT_NE(banner.get<std::string>().find("Showing cached content."), std::string::npos) << banner;
    EXPECT_NE(banner.get<std::string>().find("Last fetched: "), std::string::npos) << banner;
    // The failed refresh must leave the open document in place, not just add a banner.
    EXPECT_EQ(session->execute("return !!document.querySelector('.document-view .md-front-matter');"), true);
    save_screenshot("item-page-cached-skill");
}

} // namespace
} // namespace quv::testing
