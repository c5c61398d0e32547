#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "e2e/desktop_fixture.h"
#include "fakes/site/fake_site_publishing.h"

namespace quv::testing {
namespace {

class DeveloperPortal : public DesktopFixture {
protected:
    void before_driver_starts() override { serve_site(); }
    void install_site_routes() override { publishing = std::make_unique<fakes::FakeSitePublishing>(*site); }
    void TearDown() override
    {
        DesktopFixture::TearDown();
        publishing.reset();
    }

    std::unique_ptr<fakes::FakeSitePublishing> publishing;
};

TEST_F(DeveloperPortal, a_draft_with_a_key_is_held_back_and_once_free_and_clean_is_sent_and_kept)
{
    start_signed_in();
    // A written, paid draft whose instructions hold something shaped like an access key id.
    std::string key = std::string("AK") + "IA" + std::string(16, 'Q');
    nlohmann::json draft = { { "id", "e2e-draft" }, { "title", "PDF tools" },
        { "summary", "Reads PDF files well." }, { "slug", "pdf-tools" }, { "category", "veri" },
        { "agents", { "claude" } }, { "pricing", "paid" }, { "price", 30 }, { "repo", "ada/pdf-tools" },
        { "source", "write" },
        { "skill",
            "---\nname: pdf-tools\ndescription: \"Reads PDF files well.\"\nmetadata:\n  category: veri\n"
            "  agents: \"claude\"\n---\n\n# PDF tools\n\nUse the key "
                + key + " to read every page of the file and report.\n" } };
    session->execute("localStorage.setItem('quv-dev-drafts-v1', JSON.stringify([" + draft.dump() + "]));");
    // The portal reads the drafts when the page loads.
    session->execute("location.reload();");
    ASSERT_TRUE(wait_for("return !!document.querySelector('header.chrome .dock');", 300));
    ASSERT_TRUE(open_account_menu_item("Developer portal"));
    ASSERT_TRUE(wait_for("const b = document.getElementById('dev-row-d:e2e-draft'); if (!b) return false; "
                         "b.click(); return true;",
        300));
    ASSERT_TRUE(click_text(".developer-portal button", "Continue", true, 300));
    ASSERT_TRUE(
        wait_for("return document.querySelector('.developer-portal')?.textContent.includes('Remove what "
                 "looks like a private key or password before publishing (AWS access key · SKILL.md)');"))
        << session->execute("return document.querySelector('.developer-portal')?.innerText;");
    EXPECT_TRUE(publishing->products().empty());

    // The instructions rewritten without the key, then shared for free.
    ASSERT_TRUE(
        wait_for("const t = document.getElementById('dev-field-skill'); if (!t) return false; t.focus(); "
                 "t.select(); return true;"));
    session->send_keys(session->find_element("#dev-field-skill"),
        "# PDF tools\n\nRead every page of the file and report what it says.\n");
    ASSERT_TRUE(wait_for("return !document.querySelector('.developer-portal')?.textContent.includes('Remove "
                         "what looks like');",
        300));
    ASSERT_TRUE(click_text(".developer-portal button", "Continue", true, 300));
    ASSERT_TRUE(
        wait_for("return document.getElementById('dev-step-heading')?.textContent === 'Publish';", 300))
        << session->execute("return document.querySelector('.developer-portal')?.innerText;");
    ASSERT_TRUE(
        wait_for("const r = [...document.querySelectorAll('input[name=\"dev-pricing\"]')][0]; if (!r) "
                 "return false; r.click(); return r.checked;"));
    ASSERT_TRUE(click_text(".developer-portal button", "Publish", true, 300));
    ASSERT_TRUE(
        wait_for("return document.querySelector('.developer-portal h2')?.textContent === 'Sent for review';"))
        << session->execute("return document.querySelector('.developer-portal')?.innerText;");
    EXPECT_TRUE(publishing->products().empty());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    save_screenshot("developer-sent-for-review");

    // After a restart the draft is still listed, now in review.
    session.reset();
    start_signed_in();
    ASSERT_TRUE(open_account_menu_item("Developer portal"));
    ASSERT_TRUE(
        wait_for("return document.getElementById('dev-row-d:e2e-draft')?.textContent.includes('In review') "
                 "=== true;"))
        << session->execute("return document.querySelector('.developer-portal')?.innerText;");
}

} // namespace
} // namespace quv::testing
