/*
 * Checks which links and folders the commands hand to the system and which they refuse. The
 * fixture binds them to a recording opener and to a LinkTargets whose callbacks supply item
 * sources and agents, so no browser or file manager is started. An id is turned into a link or
 * folder, tested, and passed to the opener, whose list shows what got through. Refusals are
 * compared by their exact text, since that text is the answer.
 */
#include "shell/commands/link_commands.h"

#include <gtest/gtest.h>

#include "support/command_harness.h"
#include "support/temp_folder.h"

namespace quv::shell {

using dispatch::Answer;

namespace {

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Links and folders go into one list. A folder is recorded even when the opener then refuses it,
// so an entry means that it was asked, not that it succeeded.
class RecordingOpener final : public platform::Opener {
public:
    Status open_link(const std::string& url) override
    {
        opened.push_back(url);
        return {};
    }
    Status open_folder(const fs::path& folder) override
    {
        opened.push_back(folder.string());
        return refuse ? Status(fail("no file manager")) : Status {};
    }
    std::vector<std::string> opened;
    bool refuse { false };
};

class LinkCommandsTest : public ::testing::Test, protected testing::CommandHarness {
protected:
    void SetUp() override
    {
        // Both agents are known, but only the folder of codex is created. That gives open_folder
        // one agent that works and one whose folder does not exist yet.
        core::Agent codex;
        codex.id = "codex";
        codex.root = temp.path() / ".codex";
        core::Agent claude;
        claude.id = "claude";
        claude.root = temp.path() / ".claude";
        fs::create_directories(codex.root);
        LinkTargets targets {
            .site_url = "https://quvskills.example",
            .state_folder = temp.path() / "state",
            .item_source = [](const std::string& id) -> Result<std::string> {
                // The sources cover one case each: a plain HTTP link, an empty one, a proper HTTPS
                // one, and an unknown id that fails.
                if (id == "mcp:plain")
                    return std::string("http://example.com/plain");
                if (id == "mcp:empty")
                    return std::string();
                if (id == "skill:a/b:x/SKILL.md")
                    return std::string("https://github.com/a/b");
                return fail("Catalog entry was not found.");
            },
            .agents =
                [codex, claude] {
                    return std::vector<core::Agent> { codex, claude };
                },
        };
        ASSERT_TRUE(bind_link_commands(dispatcher, targets, opener));
    }

    testing::TempFolder temp;
    RecordingOpener opener;
};

TEST_F(LinkCommandsTest, OpenSourceOpensSitePagesAndItemSources)
{
    struct Case {
        std::string id;
        json answer;
        std::string opened;
    };
    // A null answer marks success, and an empty last field means that nothing may be opened.
    // "website" gives the site's root with a slash, and "website:kutuphane" puts the part after
    // the colon into the path. "Website" is not recognised as the site, because case counts, and
    // is looked up as an item.
    const Case cases[] = {
        { "website", nullptr, "https://quvskills.example/" },
        { "website:kutuphane", nullptr, "https://quvskills.example/kutuphane" },
        { "website:abonelik", nullptr, "https://quvskills.example/abonelik" },
        { "skill:a/b:x/SKILL.md", nullptr, "https://github.com/a/b" },
        { "Website", "Catalog entry was not found.", "" },
        { "mcp:empty", "Geçersiz bağlantı.", "" },
        { "mcp:plain", "Yalnızca HTTPS kaynak bağlantıları açılabilir.", "" },
    };
    for (const Case& c : cases) {
        // The opener is shared by all cases, so links from the previous one must be cleared before
        // comparing.
        opener.opened.clear();
        Answer answer = call("open_source", { { "id", c.id } });
        EXPECT_EQ(answer.ok, c.answer.is_null()) << c.id;
        EXPECT_EQ(answer.value, c.answer) << c.id;
        EXPECT_EQ(opener.opened, c.opened.empty() ? std::vector<std::string> {} : std::vector { c.opened })
            << c.id;
    }
}

TEST_F(LinkCommandsTest, DocumentLinksWithCredentialsAreNeverOpened)
{
    // The link is HTTPS, but the user name before the host is enough to refuse it. The query and
    // fragment of the second link reach the opener unchanged.
    Answer answer = call("open_document_link", { { "url", "https://user@example.com/doc" } });
    EXPECT_EQ(answer.value, json("Yalnızca HTTPS kaynak bağlantıları açılabilir."));
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_TRUE(call("open_document_link", { { "url", "https://example.com/doc?a=1#b" } }).ok);
    EXPECT_EQ(opener.opened, std::vector<std::string> { "https://example.com/doc?a=1#b" });
}

TEST_F(LinkCommandsTest, OpenFolderKnowsTheAgentsAndOurFolders)
{
    EXPECT_TRUE(call("open_folder", { { "id", "codex" } }).ok);
    // A known agent without a folder and an unknown agent get different messages. "CODEX" belongs
    // to the second kind, as ids are matched by case.
    EXPECT_EQ(call("open_folder", { { "id", "claude" } }).value, json("Klasör henüz oluşturulmamış."));
    EXPECT_EQ(call("open_folder", { { "id", "CODEX" } }).value, json("Ajan bulunamadı."));
    EXPECT_EQ(call("open_folder", { { "id", "backups" } }).value, json("Klasör henüz oluşturulmamış."));
    // Backups live under the state folder. The same id that was refused just above opens once the
    // folder exists.
    fs::create_directories(temp.path() / "state" / "backups");
    EXPECT_TRUE(call("open_folder", { { "id", "backups" } }).ok);
    // When the opener itself fails, its own text becomes the answer.
    opener.refuse = true;
    EXPECT_EQ(call("open_folder", { { "id", "app" } }).value, json("no file manager"));
}

} // namespace
} // namespace quv::shell
