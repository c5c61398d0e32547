/*
 * Follows one site skill from its page to the disk and then across a restart. The first start
 * remembers the item, reads its page, and installs it for claude from a zip archive built in the
 * test. The second start gets its own live catalog, Native and dispatcher over the same state
 * folder, and has to answer the full recipe from the stored record. Both starts share the
 * harness's outbox and executor.
 */
#include <gtest/gtest.h>

#include "core/support/catalog_items.h"
#include "core/support/files.h"
#include "core/support/test_machine.h"
#include "fakes/archive/zip_builder.h"
#include "fakes/http/scripted_server.h"
#include "fakes/site/fake_site.h"
#include "shell/commands/catalog_commands.h"
#include "shell/commands/install_commands.h"
#include "support/command_harness.h"
#include "support/temp_folder.h"
#include "util/crypto/digest.h"

namespace quv::shell {

using dispatch::Answer;
using dispatch::Dispatcher;

namespace {

namespace fs = std::filesystem;

// A full commit id of 40 digits. The page link, the archive address and the expected recipe are
// all built from it, so they cannot drift apart.
constexpr const char* revision = "0123456789abcdef0123456789abcdef01234567";
// Compared as a whole with the installed file, front matter included.
constexpr const char* skill_text = "---\nname: kit-tool\ndescription: Tools for kits.\n---\nUse the kit.\n";

using testing::read_file;

// A site skill known only from the site resolves from the pinned SKILL.md
// link of its page, installs from that commit's archive under the folder
// made from its slug, and a later start answers the stored recipe without
// asking the site again.
class SiteSkillInstall : public ::testing::Test, protected testing::CommandHarness { };

TEST_F(SiteSkillInstall, InstallsThePinnedFolderAndALaterStartKeepsTheRecipe)
{
    testing::TempFolder temp;
    fs::path home = temp.path() / "home";
    fs::create_directories(home / ".claude");
    fakes::FakeSite site { temp.path() };
    // The link holds all that the recipe needs: the repo owner/kit, the commit, and the path
    // skills/kit-tool/SKILL.md, whose folder part becomes the recipe's directory.
    site.server().serve("/k/kit_tool", 200,
        std::string(R"(<p><a href="https://github.com/owner/kit/blob/)") + revision
            + R"(/skills/kit-tool/SKILL.md">SKILL.md</a></p>)",
        "text/html");
    // The archive wraps its content in one top folder, here kit-0123456/, made of the repo name
    // and the first seven digits of the commit. The install has to drop it together with
    // skills/kit-tool/.
    std::string top = "kit-" + std::string(revision).substr(0, 7) + "/";
    site.server().serve(std::string("/owner/kit/zip/") + revision, 200,
        fakes::ZipBuilder()
            .folder(top)
            .file(top + "skills/kit-tool/SKILL.md", skill_text)
            .file(top + "skills/kit-tool/notes.txt", "kept\n")
            .file(top + "skills/other/SKILL.md", "---\nname: other\n---\n")
            .file(top + "README.md", "outside\n")
            .build(),
        "application/zip");
    site.start();
    util::http::Endpoints endpoints;
    // One server plays both the site and the archive host; the paths /k/ and /owner/ keep the two
    // apart.
    endpoints.site = endpoints.github_archive = site.base_url();
    endpoints.ca_file = site.ca_file();
    endpoints.github_api = endpoints.skills_registry = endpoints.mcp_registry
        = "https://127.0.0.1:" + std::to_string(fakes::refused_port());
    auto catalog = core::SharedCatalog::create(testing::catalog_of({}));
    const fs::path state = temp.path() / "state";
    // Takes the dispatcher as a parameter so that both starts register the same commands.
    auto bind = [&](Dispatcher& to, const std::shared_ptr<Native>& native) {
        ASSERT_TRUE(bind_catalog_commands(to, native));
        ASSERT_TRUE(bind_install_commands(to, native, endpoints,
            [](const core::Agent&, const fs::path&) { return std::string("missing"); }));
    };
    const std::string id = "quv-live:kit_tool";
    {
        // Lives in its own block, so the second start below creates a new live catalog and a new
        // Native instead of reusing these.
        auto live = live_catalog::LiveCatalog::create(state, catalog, endpoints);
        ASSERT_TRUE(live) << live.error();
        auto item = testing::item(id, "Kit Tool", "skill");
        item.repo = "owner/kit";
        (*live)->remember({ item, "kit_tool" });
        auto native
            = std::make_shared<Native>(testing::test_machine(home), state, catalog, std::nullopt, *live);
        bind(dispatcher, native);
        ASSERT_TRUE(call("overview").ok);
        Answer installed = call("install_item", { { "id", id }, { "agentId", "claude" } });
        ASSERT_TRUE(installed.ok) << installed.value.dump();
    }
    // The folder has a hyphen where the slug kit_tool has an underscore.
    fs::path folder = home / ".claude" / "skills" / "kit-tool";
    EXPECT_EQ(read_file(folder / "SKILL.md"), skill_text);
    EXPECT_EQ(read_file(folder / "notes.txt"), "kept\n");
    // skills/other is in the same archive, so its absence shows that only the pinned folder was
    // unpacked.
    EXPECT_FALSE(fs::exists(home / ".claude" / "skills" / "other"));
    // The file name is the SHA-256 of the id in hex. It is worked out here instead of asking
    // record_path, so a change in the naming, which would leave stored records unfound, fails the
    // test.
    fs::path record = state / "live-items"
        / (util::crypto::sha256_hex(util::crypto::ByteView(std::string_view(id))) + ".json");
    ASSERT_TRUE(fs::exists(record));

    // A fresh start over the same state folder, with every peer unreachable.
    util::http::Endpoints gone = endpoints;
    gone.site = gone.github_archive = "https://127.0.0.1:" + std::to_string(fakes::refused_port());
    auto live = live_catalog::LiveCatalog::create(state, catalog, gone);
    ASSERT_TRUE(live) << live.error();
    auto native = std::make_shared<Native>(testing::test_machine(home), state, catalog, std::nullopt, *live);
    Dispatcher later { outbox, executor };
    bind(later, native);
    // remember is not called on this start, so the recipe has to come from the record. The id 1001
    // keeps this answer apart from those of the harness's own calls in the shared outbox.
    later.invoke(1001, "get_item", nlohmann::json { { "id", id } });
    Answer item = outbox.answer_of(1001);
    ASSERT_TRUE(item.ok) << item.value.dump();
    // directory is the place inside the repo and folder the name on disk; the record keeps both.
    nlohmann::json expected = { { "kind", "skill" }, { "repo", "owner/kit" }, { "revision", revision },
        { "directory", "skills/kit-tool" }, { "folder", "kit-tool" } };
    EXPECT_EQ(nlohmann::json(item.value["install"]), expected) << item.value.dump();
}

} // namespace
} // namespace quv::shell
