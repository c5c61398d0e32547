// Keys typed fast into the sign-in card's Email just before a click on
// Password, as a fast typist or a password manager does, while every core of
// the machine is busy: each key must land in the field that had the focus
// when it was typed, whenever the page gets to it.

#include <chrono>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "e2e/busy_cores.h"
#include "e2e/desktop_fixture.h"
#include "e2e/page_in_window.h"
#include "e2e/x_windows.h"

namespace quv::testing {
namespace {

constexpr const char* window_title = "QUV skills";
constexpr const char* email_field = ".signin-card input[type=email]";
constexpr const char* password_field = ".signin-card input[autocomplete=current-password]";
constexpr int tries_per_language = 5;

// What the page took of the keys and the press, in the order it took them,
// with the time each event is stamped with and the time the page got to it.
constexpr const char* watch_typing
    = "window.__quvTyping = [];"
      "if (!window.__quvTypingWatch) {"
      "  window.__quvTypingWatch = true;"
      "  const seen = (what, e) => window.__quvTyping.push([what, Math.round(e.timeStamp), "
      "Math.round(performance.now())]);"
      "  addEventListener('keydown', e => { if ([...e.key].length === 1) seen(e.key, e); }, true);"
      "  addEventListener('pointerdown', e => seen('press', e), true);"
      "}";

class SignInTypingOnBusyMachine : public DesktopFixture {
protected:
    void before_driver_starts() override { serve_site(); }
    // The landing's scene plays, as it does for a user.
    bool full_motion() const override { return true; }

    std::string value_of(const char* css)
    {
        auto value
            = session->execute(std::string("return document.querySelector('") + css + "')?.value ?? null;");
        return value.is_string() ? value.get<std::string>() : value.dump();
    }
};

TEST_F(SignInTypingOnBusyMachine, keys_typed_before_a_click_on_password_stay_in_email)
{
    start_session();
    ASSERT_TRUE(wait_for(std::string("return !!document.querySelector('") + password_field + "');", 300))
        << session->execute("return document.body.innerText;");
    auto origin = viewport_origin_in_window(*session, window_title);
    ASSERT_TRUE(origin.has_value()) << "the page did not see the pointer where the window put it";
    const std::string email = account_email;

    BusyCores busy;
    for (const char* language : { "en", "tr" }) {
        ASSERT_TRUE(show_landing_in(language)) << language;
        for (int attempt = 1; attempt <= tries_per_language; ++attempt) {
            SCOPED_TRACE(std::string(language) + " try " + std::to_string(attempt));
            fill(email_field, "");
            fill(password_field, "");
            ASSERT_TRUE(wait_for(std::string("return document.querySelector('") + email_field
                + "').value === '' && document.querySelector('" + password_field + "').value === '';"));
            // The labels differ in length between the languages: the fields are found again each try.
            auto email_at = element_centre_in_window(*session, email_field, *origin);
            auto password_at = element_centre_in_window(*session, password_field, *origin);
            ASSERT_TRUE(email_at && password_at) << "the fields are not in the window";

            ASSERT_TRUE(click_at(window_title, *email_at));
            ASSERT_TRUE(wait_for(std::string("return document.activeElement === document.querySelector('")
                + email_field + "');"));
            session->execute(watch_typing);
            ASSERT_TRUE(type_text_at_pace(window_title, email, std::chrono::milliseconds(25), *password_at));
            // Every key and the press taken, however long the busy page takes.
            ASSERT_TRUE(wait_for("const seen = window.__quvTyping;"
                                 " return seen.filter(e => e[0] !== 'press').length === "
                    + std::to_string(email.size()) + " && seen.some(e => e[0] === 'press');",
                1200))
                << session->execute("return window.__quvTyping;");
            draw_frames();

            auto typing = session->execute("return window.__quvTyping;");
            EXPECT_EQ(value_of(email_field), email) << "events as taken [what, stamp, taken]: " << typing;
            EXPECT_EQ(value_of(password_field), "") << "events as taken [what, stamp, taken]: " << typing;
            EXPECT_EQ(
                session->execute(std::string("return document.activeElement === document.querySelector('")
                    + password_field + "');"),
                true)
                << "the click did not reach Password";
        }
    }
}

} // namespace
} // namespace quv::testing
