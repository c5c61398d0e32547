#include <memory>
#include <string>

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

    // Whether the draft flow stands at the step numbered `number`.
    static std::string step_is(int number)
    {
        return "return [...document.querySelectorAll('.dev-stepper li')].findIndex(l => "
               "l.getAttribute('aria-current') "
               "=== 'step') === "
            + std::to_string(number - 1) + ";";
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
    ASSERT_TRUE(reload_page());
    ASSERT_TRUE(wait_for("return !!document.querySelector('header.chrome .dock');", 300));
    ASSERT_TRUE(open_account_menu_item("Developer portal"));
    ASSERT_TRUE(act_until("document.getElementById('dev-row-d:e2e-draft')?.click();",
        "return !!document.getElementById('dev-step-heading');"))
        << session->execute("return document.querySelector('.developer-portal')?.innerText;");
    // The draft opens at its instructions; Continue there shows what holds it back.
    const std::string held
        = "return document.querySelector('.developer-portal')?.textContent.includes('Remove what "
          "looks like a private key or password before publishing (AWS access key · SKILL.md)') === true;";
    ASSERT_TRUE(click_text_until(".developer-portal button", "Continue", held))
        << session->execute("return document.querySelector('.developer-portal')?.innerText;");
    EXPECT_TRUE(publishing->products().empty());

    // The instructions rewritten without the key, then shared for free.
    ASSERT_TRUE(type_into(
        "#dev-field-skill", "# PDF tools\n\nRead every page of the file and report what it says.\n"));
    ASSERT_TRUE(wait_for("return !document.querySelector('.developer-portal')?.textContent.includes('Remove "
                         "what looks like');",
        300));
    ASSERT_TRUE(click_text_until(".developer-portal button", "Continue", step_is(3)));
    ASSERT_TRUE(
        wait_for("return document.getElementById('dev-step-heading')?.textContent === 'Publish';", 300))
        << session->execute("return document.querySelector('.developer-portal')?.innerText;");
    ASSERT_TRUE(
        wait_for("const r = [...document.querySelectorAll('input[name=\"dev-pricing\"]')][0]; if (!r) "
                 "return false; r.click(); return r.checked;"));
    // Sent once: pressed again only while nothing is being sent.
    ASSERT_TRUE(click_text_until(".developer-portal button", "Publish",
        "return !!document.querySelector('.dev-sending')"
        " || document.querySelector('.developer-portal h2')?.textContent === 'Sent for review';",
        true, 30));
    ASSERT_TRUE(wait_for(
        "return document.querySelector('.developer-portal h2')?.textContent === 'Sent for review';", 300))
        << session->execute("return document.querySelector('.developer-portal')?.innerText;");
    EXPECT_TRUE(publishing->products().empty());
    save_screenshot("developer-sent-for-review");

    // After a restart the draft is still listed, now in review. The portal
    // stores its drafts a moment after a change: wait for that write before
    // stopping the application.
    ASSERT_TRUE(wait_for("const d = (JSON.parse(localStorage.getItem('quv-dev-drafts-v1') ?? '[]') ?? [])"
                         ".find(x => x?.id === 'e2e-draft'); return typeof d?.submittedAt === 'number';",
        300))
        << session->execute("return localStorage.getItem('quv-dev-drafts-v1');");
    session.reset();
    start_signed_in();
    ASSERT_TRUE(open_account_menu_item("Developer portal"));
    ASSERT_TRUE(
        wait_for("return document.getElementById('dev-row-d:e2e-draft')?.textContent.includes('In review') "
                 "=== true;",
            300))
        << session->execute("return document.querySelector('.developer-portal')?.innerText;");
}

} // namespace
} // namespace quv::testing
