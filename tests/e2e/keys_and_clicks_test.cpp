// A person's keys and clicks act in the order they were made, whichever the
// page gets to first, while every core of the machine is busy: keys typed
// just before a click act on the field they were typed into, whatever they
// do (characters, a paste, a deletion, a caret move); keys typed just after a
// click act on the field the click focused; a button pressed right after the
// last key acts on every key. Keys go out at a fast typist's pace and each
// click the moment the keys before it are out, to a page that takes each key
// longer than that: the keys queue up before it whatever the machine's load,
// so a click would overtake them unless the window keeps the order. Only
// where the keys land and what the fields showed on the way are checked,
// never how long it took.

#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "e2e/busy_cores.h"
#include "e2e/page_input_fixture.h"

namespace quv::testing {
namespace {

constexpr int tries_per_language = 2;
// Longer than the pace of the keys.
constexpr std::chrono::milliseconds page_per_key(40);

// Letters that no e-mail below holds: one of them in any other field than
// the password shows a password's key landing there.
const std::string secret = "ZQ9#RTW!";

constexpr const char* email_field = sign_in_email;
constexpr const char* password_field = sign_in_password;

class KeysAndClicksOnBusyMachine : public PageInputFixture {
protected:
    void before_driver_starts() override { serve_site(); }
    // The landing's scene plays, as it does for a user.
    bool full_motion() const override { return true; }

    void start_on_the_slow_sign_in_card()
    {
        ASSERT_NO_FATAL_FAILURE(start_on_the_sign_in_card());
        make_page_slow_to_take_keys(page_per_key);
    }

    // Every text the page showed in a field other than `password_field`
    // that holds a letter of the secret.
    std::vector<std::string> secret_shown_outside(const std::string& password_field)
    {
        std::vector<std::string> leaks;
        for (const auto& entry : session->execute("return window.__quvSeen.values;")) {
            std::string field = entry[0].is_string() ? entry[0].get<std::string>() : "";
            std::string text = entry[1].is_string() ? entry[1].get<std::string>() : "";
            if (field != password_field && text.find_first_of(secret) != std::string::npos)
                leaks.push_back(field + ": " + text);
        }
        return leaks;
    }
};

// One try between the sign-in card's two fields: both filled so, the focus
// given to `start` with a click, then the steps (which click the other field
// at some point), and what each field holds in the end.
struct BetweenFields {
    const char* name;
    const char* start;
    std::string email_before;
    std::string password_before;
    std::string clipboard;
    std::function<std::vector<InputStep>(WindowPoint email, WindowPoint password)> steps;
    std::string email_after;
    std::string password_after;
};

std::vector<BetweenFields> between_fields()
{
    using Steps = std::vector<InputStep>;
    return {
        { "characters, then a click on Password", email_field, "", "", "",
            [](WindowPoint, WindowPoint password) {
                return typing("ada@example.com") + Steps { click_step(password) } + typing("ZQ9#");
            },
            "ada@example.com", "ZQ9#" },
        { "characters, then a click on Email", password_field, "", "", "",
            [](WindowPoint email, WindowPoint) {
                return typing(secret) + Steps { click_step(email) } + typing("ada@example.com");
            },
            "ada@example.com", secret },
        { "a paste, then a click on Email", password_field, "", "", secret,
            [](WindowPoint email, WindowPoint) {
                return Steps { key_step("v", true), click_step(email) } + typing("ada@example.com");
            },
            "ada@example.com", secret },
        { "a paste, then a click on Password", email_field, "", "", "ada@example.com",
            [](WindowPoint, WindowPoint password) {
                return Steps { key_step("v", true), click_step(password) } + typing("ZQ9#");
            },
            "ada@example.com", "ZQ9#" },
        { "a deletion, then a click on Password", email_field, "ada@example.comm", "", "",
            [](WindowPoint, WindowPoint password) {
                return Steps { key_step("End"), key_step("BackSpace"), click_step(password) }
                + typing("ZQ9#");
            },
            "ada@example.com", "ZQ9#" },
        { "a deletion, then a click on Email", password_field, "ada@example.com", "ZQ9#R", "",
            [](WindowPoint email, WindowPoint) {
                return Steps { key_step("End"), key_step("BackSpace"), click_step(email), key_step("End") }
                + typing(".tr");
            },
            "ada@example.com.tr", "ZQ9#" },
        { "a caret move, then a click on Password", email_field, "", "", "",
            [](WindowPoint, WindowPoint password) {
                return typing("ada@example.tr") + Steps { key_step("Left") } + typing("e")
                    + Steps { click_step(password) } + typing("ZQ9#");
            },
            "ada@example.ter", "ZQ9#" },
        { "a caret move, then a click on Email", password_field, "ada@example.com", "", "",
            [](WindowPoint email, WindowPoint) {
                return typing("ZQ9#") + Steps { key_step("Left") } + typing("R")
                    + Steps { click_step(email), key_step("End") } + typing(".tr");
            },
            "ada@example.com.tr", "ZQ9R#" },
    };
}

// The longest of these walks, in a suite of its own so that each keeps
// within its time limit on a loaded machine.
class KeysBetweenFieldsOnBusyMachine : public KeysAndClicksOnBusyMachine { };

TEST_F(KeysBetweenFieldsOnBusyMachine, keys_act_on_the_field_they_were_typed_into_whatever_they_do)
{
    ASSERT_NO_FATAL_FAILURE(start_on_the_slow_sign_in_card());

    BusyCores busy;
    for (const char* language : { "en", "tr" }) {
        ASSERT_TRUE(show_landing_in(language)) << language;
        for (const BetweenFields& scene : between_fields()) {
            std::optional<ClipboardText> clipboard;
            if (!scene.clipboard.empty()) {
                clipboard.emplace(scene.clipboard);
                ASSERT_TRUE(clipboard->held()) << "the display's clipboard could not be taken";
            }
            for (int attempt = 1; attempt <= tries_per_language; ++attempt) {
                SCOPED_TRACE(std::string(language) + ", " + scene.name + ", try " + std::to_string(attempt));
                fill(email_field, scene.email_before);
                fill(password_field, scene.password_before);
                ASSERT_TRUE(wait_for("return " + field_value(email_field)
                    + " === " + quoted(scene.email_before) + " && " + field_value(password_field)
                    + " === " + quoted(scene.password_before) + ";"));
                // The labels differ in length between the languages: the fields are found again each try.
                WindowPoint email_at = centre_of(email_field);
                WindowPoint password_at = centre_of(password_field);
                ASSERT_NO_FATAL_FAILURE(click_into(scene.start));
                ASSERT_NO_FATAL_FAILURE(play(scene.steps(email_at, password_at)));

                EXPECT_EQ(value_of(email_field), scene.email_after) << seen();
                EXPECT_EQ(value_of(password_field), scene.password_after) << seen();
                EXPECT_EQ(secret_shown_outside("current-password"), std::vector<std::string> {}) << seen();
            }
        }
    }
}

// Keys typed through the driver reach the page without passing the window:
// the page takes them as it takes the person's, and none of them stands for
// a key the window sent. A password's first part typed through the driver,
// the rest (24 keys) typed at once as a person would, then E-mail clicked
// and keys typed: every key of the person's stays in Password.
TEST_F(KeysAndClicksOnBusyMachine, keys_typed_through_the_driver_stand_for_none_of_the_persons)
{
    ASSERT_NO_FATAL_FAILURE(start_on_the_slow_sign_in_card());
    const std::string by_driver = "driver-typed";
    const std::string by_person = "ZQ9#RTW!ZQ9#RTW!ZQ9#RTW!";

    BusyCores busy;
    for (const char* language : { "en", "tr" }) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(show_landing_in(language));
        fill(email_field, "");
        fill(password_field, "");
        ASSERT_TRUE(wait_for("return " + field_value(password_field) + " === '';"));
        WindowPoint email_at = centre_of(email_field);
        std::string password = session->find_element(password_field);
        ASSERT_FALSE(password.empty());
        auto refused = session->send_keys(password, by_driver);
        ASSERT_TRUE(refused.is_null()) << refused;
        ASSERT_NO_FATAL_FAILURE(
            play(typing(by_person) + std::vector<InputStep> { click_step(email_at) } + typing("ada")));
        EXPECT_EQ(value_of(password_field), by_driver + by_person) << seen();
        EXPECT_EQ(value_of(email_field), "ada") << seen();
        EXPECT_EQ(secret_shown_outside("current-password"), std::vector<std::string> {}) << seen();
    }
}

// The sign-in's button pressed right after the last key of the password:
// the site gets the whole password (the sign-in goes through), and no field
// shows a message on the way.
TEST_F(KeysAndClicksOnBusyMachine, sign_in_pressed_right_after_the_password_sends_all_of_it)
{
    ASSERT_NO_FATAL_FAILURE(start_on_the_slow_sign_in_card());
    const std::string submit = ".signin-card button[type=submit]";

    BusyCores busy;
    for (const char* language : { "en", "tr" }) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(show_landing_in(language)) << language;
        fill(email_field, account_email);
        fill(password_field, "");
        ASSERT_TRUE(wait_for("return " + field_value(email_field) + " === " + quoted(account_email) + ";"));
        WindowPoint button_at = centre_of(submit);
        ASSERT_NO_FATAL_FAILURE(click_into(password_field));
        ASSERT_NO_FATAL_FAILURE(
            play(typing(account_password) + std::vector<InputStep> { click_step(button_at) }));

        ASSERT_TRUE(wait_for("return !!document.querySelector('header.chrome .dock');", 600))
            << "not signed in; the card says: " << text_of(".signin-card") << "; " << seen();
        EXPECT_EQ(session->execute("return window.__quvSeen.messages;"), nlohmann::json::array()) << seen();
        ASSERT_TRUE(open_account_menu_item(language == std::string("en") ? "Sign out" : "Çıkış yap"));
        ASSERT_TRUE(wait_for(std::string("return !!document.querySelector('") + password_field + "');", 300))
            << session->execute("return document.body.innerText;");
    }
}

// A new account made with a click into each field and typing at once, and
// the button pressed right after the last key: the site makes the account
// with every key where it was typed.
TEST_F(KeysAndClicksOnBusyMachine, create_account_takes_each_key_in_the_field_it_was_typed_into)
{
    ASSERT_NO_FATAL_FAILURE(start_on_the_slow_sign_in_card());
    const std::string name_field = ".signin-card input[autocomplete=nickname]";
    const std::string new_password = ".signin-card input[autocomplete=new-password]";
    const std::string new_email = "bea@example.com";
    const std::string strong = "violet tractor mango sunrise";

    BusyCores busy;
    ASSERT_TRUE(act_until(element_with_text(".signin-card button", "Create account") + "?.click();",
        "return !!document.querySelector(" + quoted(name_field) + ");"));
    WindowPoint email_at = centre_of(email_field);
    WindowPoint password_at = centre_of(new_password);
    WindowPoint button_at = centre_of(".signin-card button[type=submit]");
    ASSERT_NO_FATAL_FAILURE(click_into(name_field));
    ASSERT_NO_FATAL_FAILURE(play(typing("Bea") + std::vector<InputStep> { click_step(email_at) }
        + typing(new_email) + std::vector<InputStep> { click_step(password_at) } + typing(strong)
        + std::vector<InputStep> { click_step(button_at) }));

    ASSERT_TRUE(wait_for("return !document.querySelector(" + quoted(name_field) + ");", 600))
        << "no account made; the card says: " << text_of(".signin-card") << "; " << seen();
    auto account = reply_of("site_session", "{}");
    EXPECT_EQ(account["value"]["user"]["email"], new_email) << account;
    EXPECT_EQ(account["value"]["user"]["name"], "Bea") << account;
    EXPECT_EQ(session->execute("return window.__quvSeen.messages;"), nlohmann::json::array()) << seen();
    // The password reached the site whole: it signs in.
    auto signed_in = reply_of("site_login",
        nlohmann::json { { "email", new_email }, { "password", strong }, { "locale", "en" } }.dump());
    EXPECT_EQ(signed_in["ok"], true) << signed_in;
}

// The developer portal's first step: a sentence typed into "What does it
// do?" and Continue pressed right after: the sentence stays whole in that
// field and nothing of it reaches the next step's instructions.
TEST_F(KeysAndClicksOnBusyMachine, continue_pressed_right_after_a_sentence_keeps_it_in_its_step)
{
    start_signed_in();
    ASSERT_NO_FATAL_FAILURE(find_viewport());
    make_page_slow_to_take_keys(page_per_key);
    const std::string sentence = "Reviews a pull request against a short checklist.";
    const std::string summary = "#dev-field-summary";
    const std::string instructions = "#dev-field-skill";

    BusyCores busy;
    ASSERT_TRUE(open_account_menu_item("Developer portal"));
    ASSERT_TRUE(
        act_until(element_with_text(".developer-portal button", "Write a new skill", false) + "?.click();",
            "return !!document.querySelector(" + quoted(summary) + ");"))
        << session->execute("return document.querySelector('.developer-portal')?.innerText;");
    fill("#dev-field-title", "Review checklist");
    ASSERT_TRUE(wait_for("return " + field_value("#dev-field-title") + " === 'Review checklist';"));
    WindowPoint continue_at = centre_of(".developer-portal .dev-step-actions button:last-child");
    ASSERT_NO_FATAL_FAILURE(click_into(summary));
    ASSERT_NO_FATAL_FAILURE(play(typing(sentence) + std::vector<InputStep> { click_step(continue_at) }));

    ASSERT_TRUE(wait_for("return !!document.querySelector(" + quoted(instructions) + ");", 600))
        << session->execute("return document.querySelector('.developer-portal')?.innerText;") << seen();
    std::string written = value_of(instructions);
    EXPECT_EQ(written.find("checklist."), std::string::npos) << written;
    // The draft is written a moment after its last change: wait for that write.
    const std::string drafts = "localStorage.getItem('quv-dev-drafts-v1')";
    EXPECT_TRUE(wait_for("return (" + drafts + " ?? '').includes(" + quoted(quoted(sentence)) + ");", 600))
        << session->execute("return " + drafts + ";");
}

} // namespace
} // namespace quv::testing
