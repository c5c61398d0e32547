// The window holds a key or a click only behind a press the page will get,
// and then however long the page takes: a click that closes a select's list
// or the right-click menu goes to that list or menu, keys typed while the
// application starts reach no page that could tell of them, keys typed into
// another window are not the page's, the page's own key events are not the
// person's, a page started again waits for nothing its old process was sent,
// and a button held down is fenced once it is up. While the page shows a
// dialog of its own, keys and clicks reach the dialog and hold nothing back
// once it closed. Each case reads what the window decided from its input log
// (held or not, given to the page or not), or what the page took, never how
// long anything took; most run quiet and with every core busy, and the
// select's and the menu's in English and Turkish.

#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "e2e/busy_cores.h"
#include "e2e/input_log.h"
#include "e2e/page_input_fixture.h"
#include "support/poll.h"

namespace quv::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* email_field = sign_in_email;
constexpr const char* password_field = sign_in_password;

enum class Load { quiet, every_core_busy };

class HeldInputOnBusyMachine : public PageInputFixture {
protected:
    void before_driver_starts() override
    {
        input_log.emplace(home / "input.log");
        input_log->point_application_here();
        unsetenv("QUV_INPUT_HELLO_AFTER_KEYS");
        serve_site();
    }

    // Clicks at the point, and waits until the page has said it saw every
    // press it was sent, that one included: an answer after the press's own
    // line (one written before it may come while the click is still on its way).
    void click_and_wait_until_seen(WindowPoint point, unsigned button = 1)
    {
        std::size_t mark = input_log->mark();
        ASSERT_TRUE(click_at(window_title, point, button));
        auto press = input_log->wait_for_event(mark, "button-press");
        ASSERT_TRUE(press) << "no button press; " << input_log->describe(mark);
        ASSERT_TRUE(input_log->wait_for(*press + 1, InputLog::all_seen)) << input_log->describe(mark);
    }

    // The line of the key press after `mark`, once written.
    nlohmann::json key_press_after(std::size_t mark, const std::string& key)
    {
        auto line
            = input_log->wait_for(mark, [&](const nlohmann::json& l) { return InputLog::is_key(l, key); });
        EXPECT_TRUE(line) << "no press of " << key << "; " << input_log->describe(mark);
        return line.value_or(nlohmann::json::object());
    }

    // The line of the first button press after `mark`, once written.
    nlohmann::json button_press_after(std::size_t mark)
    {
        auto line = input_log->wait_for(
            mark, [](const nlohmann::json& l) { return InputLog::is(l, "button-press"); });
        EXPECT_TRUE(line) << "no button press; " << input_log->describe(mark);
        return line.value_or(nlohmann::json::object());
    }

    // Empties both sign-in fields and clicks into E-mail; answers where
    // Password is, for a click after the keys.
    WindowPoint empty_the_fields_and_click_into_email()
    {
        fill(email_field, "");
        fill(password_field, "");
        EXPECT_TRUE(wait_for("return document.querySelector(" + quoted(email_field) + ").value === '';"));
        WindowPoint password = centre_of(password_field);
        click_into(email_field);
        return password;
    }

    // Clicks on the page at `at` while a list or a menu is open, which closes
    // it, and presses a key at once: the click went to the list or menu, not
    // to the page, and the key reached the page without being held.
    void close_with_a_click_then_press_a_key(WindowPoint at)
    {
        std::size_t mark = input_log->mark();
        ASSERT_TRUE(click_at(window_title, at));
        ASSERT_TRUE(press_key(window_title, "Shift_L"));
        EXPECT_EQ(button_press_after(mark)["page"], false)
            << "the click that closed it reached the page; " << input_log->describe(mark);
        auto key = key_press_after(mark, "Shift_L");
        EXPECT_EQ(key["held"], false) << input_log->describe(mark);
        EXPECT_EQ(key["page"], true) << input_log->describe(mark);
    }

    // Runs `scene` on the signed-out landing in English, then in Turkish.
    void in_each_landing_language(const std::function<void()>& scene)
    {
        for (const char* language : { "en", "tr" }) {
            SCOPED_TRACE(language);
            ASSERT_TRUE(show_landing_in(language));
            draw_frames();
            scene();
            if (HasFatalFailure())
                return;
        }
    }

    // Runs `scene` quiet, then with every core busy.
    void under_each_load(const std::function<void(Load)>& scene)
    {
        {
            SCOPED_TRACE("quiet");
            scene(Load::quiet);
        }
        if (HasFatalFailure())
            return;
        BusyCores busy;
        SCOPED_TRACE("every core busy");
        scene(Load::every_core_busy);
    }

    void type_while_starting_then_click();

    std::optional<InputLog> input_log;
};

// Settings → General → "Default install destination": the list opens in the
// window's popover; a click on the page closes it and goes to the popover,
// not to the page, so the key typed next waits for nothing.
TEST_F(HeldInputOnBusyMachine, a_key_after_a_select_list_closed_by_a_click_is_not_held)
{
    std::filesystem::create_directories(home / ".claude");
    start_signed_in();
    for (const std::string language : { "en", "tr" }) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(show_page_in("dark", language));
        ASSERT_TRUE(open_account_menu_item(language == "en" ? "Settings" : "Ayarlar"));
        ASSERT_TRUE(
            wait_for("const s = document.querySelector('#settings-target');"
                     " if (!s || s.disabled) return false; s.scrollIntoView({block: 'center'}); return true;",
                300));
        draw_frames();
        ASSERT_NO_FATAL_FAILURE(find_viewport());
        WindowPoint select = centre_of("#settings-target");
        WindowPoint away = centre_of("#settings-target-label");
        under_each_load([&](Load) {
            ASSERT_NO_FATAL_FAILURE(click_and_wait_until_seen(select));
            ASSERT_NO_FATAL_FAILURE(close_with_a_click_then_press_a_key(away));
        });
    }
}

// The right-click menu of a text field, closed by a click on the page: that
// click is the menu's, and the key typed next waits for nothing.
TEST_F(HeldInputOnBusyMachine, a_key_after_the_right_click_menu_closed_by_a_click_is_not_held)
{
    ASSERT_NO_FATAL_FAILURE(start_on_the_sign_in_card());
    in_each_landing_language([&] {
        WindowPoint email = centre_of(email_field);
        WindowPoint password = centre_of(password_field);
        under_each_load([&](Load) {
            int windows = shown_window_count();
            ASSERT_NO_FATAL_FAILURE(click_and_wait_until_seen(email, 3));
            ASSERT_TRUE(poll_until([&] { return shown_window_count() > windows; }, 60s)) << "no menu showed";
            ASSERT_NO_FATAL_FAILURE(close_with_a_click_then_press_a_key(password));
            EXPECT_TRUE(poll_until([&] { return shown_window_count() == windows; }, 60s))
                << "the menu stayed";
        });
    });
}

// Nothing of a browser's in the right-click menu: on the page itself there is
// no menu at all (no Back, Forward, Stop or Reload), while a text field keeps
// its editing menu. A menu shown by the first right-click would take the
// second (which would close it), and no menu would show after it.
TEST_F(HeldInputOnBusyMachine, the_right_click_menu_offers_no_browser_navigation)
{
    ASSERT_NO_FATAL_FAILURE(start_on_the_sign_in_card());
    WindowPoint email = centre_of(email_field);
    WindowPoint background = centre_of(".landing-lede");
    int windows = shown_window_count();
    ASSERT_NO_FATAL_FAILURE(click_and_wait_until_seen(background, 3));
    ASSERT_NO_FATAL_FAILURE(click_and_wait_until_seen(email, 3));
    EXPECT_TRUE(poll_until([&] { return shown_window_count() > windows; }, 60s))
        << "the field's menu did not show (" << shown_window_count() << " windows, " << windows
        << " before): the page's own menu took its click";
    ASSERT_TRUE(press_key(window_title, "Escape"));
}

// The application starts while keys are typed: the window takes the page's
// hello only after a few of them went to the view, so that some always reach
// a page that has not told the window yet, whatever the machine's speed.
constexpr int hello_after_keys = 4;

class KeysWhileStartingOnBusyMachine : public HeldInputOnBusyMachine {
protected:
    void before_driver_starts() override
    {
        HeldInputOnBusyMachine::before_driver_starts();
        setenv("QUV_INPUT_HELLO_AFTER_KEYS", std::to_string(hello_after_keys).c_str(), 1);
    }
};

// Keys typed from the moment the window shows, while the page loads: those
// sent before the page can tell what it takes are waited for by nothing, and
// the first click on the sign-in card goes at once.
void HeldInputOnBusyMachine::type_while_starting_then_click()
{
    std::size_t mark = input_log->mark();
    auto hello_said = [&] {
        for (const auto& line : input_log->since(mark))
            if (InputLog::is(line, "page-hello"))
                return true;
        return false;
    };
    std::thread typist([&] {
        if (!window_shows_within(window_title, 120s))
            return;
        poll_until(
            [&] {
                press_key(window_title, "Shift_L");
                return hello_said();
            },
            120s, 20ms);
    });
    start_session();
    typist.join();
    ASSERT_TRUE(hello_said()) << input_log->describe(mark);
    ASSERT_TRUE(wait_for(std::string("return !!document.querySelector('") + email_field + "');", 300));
    ASSERT_NO_FATAL_FAILURE(find_viewport());

    bool hello = false;
    int keys_before_hello = 0;
    std::optional<std::size_t> after_last_counted;
    auto lines = input_log->since(mark);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const auto& line = lines[index];
        hello = hello || InputLog::is(line, "page-hello");
        if (!InputLog::is(line, "key-press"))
            continue;
        if (line["counted"] == true)
            after_last_counted = mark + index + 1;
        if (!hello) {
            ++keys_before_hello;
            EXPECT_EQ(line["counted"], false)
                << "a key sent before the page could tell was waited for; " << input_log->describe(mark);
        }
    }
    EXPECT_GE(keys_before_hello, hello_after_keys) << input_log->describe(mark);
    // The page tells of the keys that reached it after its hello (the
    // window asks once they pause); the click then waits for nothing.
    if (after_last_counted) {
        ASSERT_TRUE(input_log->wait_for(*after_last_counted, InputLog::all_seen))
            << input_log->describe(mark);
    }

    std::size_t click_mark = input_log->mark();
    ASSERT_TRUE(click_at(window_title, centre_of(email_field)));
    EXPECT_EQ(button_press_after(click_mark)["held"], false) << input_log->describe(mark);
}

TEST_F(KeysWhileStartingOnBusyMachine, keys_typed_while_the_application_starts_hold_nothing)
{
    type_while_starting_then_click();
}

TEST_F(KeysWhileStartingOnBusyMachine, keys_typed_while_the_application_starts_on_a_busy_machine_hold_nothing)
{
    BusyCores busy;
    type_while_starting_then_click();
}

// The page busy for 3.2 s from the first key: "abcd" typed into E-mail,
// Password clicked, "wxyz" typed, all while it is busy. However long the
// page takes, each key lands where it was typed.
TEST_F(HeldInputOnBusyMachine, keys_a_click_and_keys_keep_their_order_while_the_page_is_busy)
{
    ASSERT_NO_FATAL_FAILURE(start_on_the_sign_in_card());
    in_each_landing_language([&] {
        under_each_load([&](Load) {
            WindowPoint password;
            ASSERT_NO_FATAL_FAILURE(password = empty_the_fields_and_click_into_email());
            make_page_busy_from_the_next_key(3200ms);
            ASSERT_NO_FATAL_FAILURE(
                play(typing("abcd") + std::vector<InputStep> { click_step(password) } + typing("wxyz")));
            EXPECT_EQ(value_of(email_field), "abcd");
            EXPECT_EQ(value_of(password_field), "wxyz");
        });
    });
}

// A page slow to take keys that dispatches key events of its own beside
// each of the person's, among them the key release that is the window's
// fence: twelve letters typed into E-mail at 10 ms a key, then Password
// clicked. Only the window's own fence counts, so the click waits for all
// twelve.
TEST_F(HeldInputOnBusyMachine, the_pages_own_key_events_do_not_count)
{
    ASSERT_NO_FATAL_FAILURE(start_on_the_sign_in_card());
    session->execute(
        "addEventListener('keydown', e => { if (!e.isTrusted) return;"
        " const end = performance.now() + 40; while (performance.now() < end);"
        " const marks = { ctrlKey: true, shiftKey: true, altKey: true, metaKey: true };"
        " for (let i = 0; i < 2; i++) {"
        "   window.dispatchEvent(new KeyboardEvent('keydown', { key: 'x' }));"
        "   window.dispatchEvent(new KeyboardEvent('keyup', { key: '\\uF8FF', ...marks }));"
        " } }, true);");
    under_each_load([&](Load) {
        WindowPoint password;
        ASSERT_NO_FATAL_FAILURE(password = empty_the_fields_and_click_into_email());
        ASSERT_NO_FATAL_FAILURE(
            play(typing("abcdefghijkl") + std::vector<InputStep> { click_step(password) }, 10ms));
        EXPECT_EQ(value_of(email_field), "abcdefghijkl");
        EXPECT_EQ(value_of(password_field), "");
    });
}

// A page slow to take a click that dispatches pointer events of its own,
// among them the move that is the window's fence: E-mail clicked, Password
// clicked while the page still takes the first click, and keys typed at
// once. Only the window's own fence counts, so the keys wait for the second
// click and land in Password.
TEST_F(HeldInputOnBusyMachine, the_pages_own_pointer_events_do_not_count)
{
    ASSERT_NO_FATAL_FAILURE(start_on_the_sign_in_card());
    session->execute(
        "addEventListener('pointerdown', e => { if (!e.isTrusted) return;"
        " const marks = { ctrlKey: true, shiftKey: true, altKey: true, metaKey: true };"
        " const end = performance.now() + 300; while (performance.now() < end);"
        " for (let i = 0; i < 2; i++) {"
        "   window.dispatchEvent(new PointerEvent('pointerdown', { isPrimary: true }));"
        "   window.dispatchEvent(new PointerEvent('pointermove', marks));"
        "   window.dispatchEvent(new MouseEvent('mousemove', marks));"
        " } }, true);");
    under_each_load([&](Load) {
        WindowPoint password;
        ASSERT_NO_FATAL_FAILURE(password = empty_the_fields_and_click_into_email());
        WindowPoint email = centre_of(email_field);
        ASSERT_NO_FATAL_FAILURE(play(std::vector<InputStep> { click_step(email), click_step(password) }
                + typing("wxyz"),
            10ms));
        EXPECT_EQ(value_of(email_field), "");
        EXPECT_EQ(value_of(password_field), "wxyz");
    });
}

// A person holds the button down on Password past the pause that follows a
// press: no fence goes while it is down (it may be a drag's, or a menu's that
// takes the release); once it is up, one does, and the key typed next waits
// for nothing.
TEST_F(HeldInputOnBusyMachine, a_button_held_down_past_the_pause_is_fenced_once_it_is_up)
{
    ASSERT_NO_FATAL_FAILURE(start_on_the_sign_in_card());
    fill(password_field, "");
    ASSERT_TRUE(wait_for("return " + field_value(password_field) + " === '';"));
    WindowPoint password = centre_of(password_field);
    std::size_t mark = input_log->mark();
    ASSERT_TRUE(press_button_at(window_title, password));
    auto paused = input_log->wait_for_event(mark, "presses-paused");
    ASSERT_TRUE(release_button());
    ASSERT_TRUE(paused) << input_log->describe(mark);
    EXPECT_EQ(input_log->since(*paused).front()["button_held"], true) << input_log->describe(mark);
    auto released = input_log->wait_for_event(mark, "button-release");
    ASSERT_TRUE(released) << input_log->describe(mark);
    auto lines = input_log->since(mark);
    for (std::size_t line = 0; line < *released - mark; ++line)
        EXPECT_FALSE(InputLog::is(lines[line], "fence") && lines[line]["queue"] == "pointer")
            << "a fence went while the button was down; " << input_log->describe(mark);
    ASSERT_TRUE(input_log->wait_for(*released, [](const nlohmann::json& line) {
        return InputLog::is(line, "fence") && line["queue"] == "pointer";
    })) << input_log->describe(mark);
    ASSERT_TRUE(input_log->wait_for(*released, InputLog::all_seen)) << input_log->describe(mark);

    std::size_t key_mark = input_log->mark();
    ASSERT_TRUE(press_key(window_title, "q"));
    EXPECT_EQ(key_press_after(key_mark, "q")["held"], false) << input_log->describe(mark);
    EXPECT_TRUE(wait_for("return " + field_value(password_field) + " === 'q';")) << value_of(password_field);
}

// The page's process ends while the fence after a click is on its way (the
// page is busy with the click): WebKit's queues went with the process, and
// the first key typed into the page started again goes at once.
TEST_F(HeldInputOnBusyMachine, the_first_key_of_a_page_started_again_while_a_fence_was_on_its_way_is_not_held)
{
    ASSERT_NO_FATAL_FAILURE(start_on_the_sign_in_card());
    auto running = application_process(application());
    ASSERT_TRUE(running) << "the driver's application is not running";
    session->execute("addEventListener('pointerdown', e => { if (!e.isTrusted) return;"
                     " const end = performance.now() + 60000; while (performance.now() < end); },"
                     " { capture: true, once: true });");
    std::size_t mark = input_log->mark();
    ASSERT_TRUE(click_at(window_title, centre_of(".landing-lede")));
    ASSERT_TRUE(input_log->wait_for(mark, [](const nlohmann::json& line) {
        return InputLog::is(line, "fence") && line["queue"] == "pointer";
    })) << input_log->describe(mark);

    ASSERT_EQ(end_page_and_attach_again(*running), "");
    ASSERT_TRUE(input_log->wait_for(mark, [](const nlohmann::json& line) { return InputLog::is(line, "page-gone"); }));
    ASSERT_TRUE(wait_for("return !!document.querySelector(" + quoted(password_field) + ");", 300));
    std::size_t key_mark = input_log->mark();
    ASSERT_TRUE(press_key(window_title, "Shift_L"));
    auto key = key_press_after(key_mark, "Shift_L");
    EXPECT_EQ(key["held"], false) << input_log->describe(mark);
    EXPECT_EQ(key["page"], true) << input_log->describe(mark);
}

// Keys typed into GTK's folder chooser, a window of its own, are none of the
// page's: the window neither orders them nor waits for the page to see them.
TEST_F(HeldInputOnBusyMachine, keys_typed_into_another_window_are_not_the_pages)
{
    start_session();
    session->execute("window.webkit.messageHandlers.quv.postMessage({name: 'find_pick_folder', args: {}});"
                     " return true;");
    ASSERT_TRUE(window_shows_within("Choose a folder", 60s));
    std::size_t mark = input_log->mark();
    ASSERT_TRUE(type_text("Choose a folder", "/tmp"));
    auto key = key_press_after(mark, "slash");
    EXPECT_EQ(key["ordered"], false) << input_log->describe(mark);
    EXPECT_EQ(key["counted"], false) << input_log->describe(mark);
    ASSERT_TRUE(press_key("Choose a folder", "Escape"));
}

// The page's own dialogs (an alert, a confirm, a prompt) block it until they
// are answered: it takes nothing and answers nothing meanwhile. Keys and
// clicks made while a dialog shows reach it, and nothing waits for them once
// it closed; those held for the page before it showed wait for the page and
// then land where they were typed. No step here
// asks the page anything through the driver while a dialog shows: the
// driver would answer the dialog itself.
class KeysIntoDialogsOnBusyMachine : public HeldInputOnBusyMachine {
protected:
    // How a person answers the dialog: a key, or a click on its focused
    // button (its OK), given where that button is in the window.
    struct Answer {
        const char* name;
        std::function<bool(WindowPoint button)> act;
    };

    static std::vector<Answer> answers()
    {
        return { { "Return", [](WindowPoint) { return press_key(window_title, "Return"); } },
            { "a click on OK", [](WindowPoint button) { return click_at(window_title, button); } } };
    }

    // The page asks with `dialog` (a script that opens one) on every press
    // on Password: it keeps what each dialog answered.
    void page_asks_on_a_press_on_password(const std::string& dialog)
    {
        session->execute("window.__quvAnswers = []; document.querySelector(" + quoted(password_field)
            + ").addEventListener('mousedown', e => { if (e.isTrusted) window.__quvAnswers.push(" + dialog + "); });");
    }

    // "abc" typed into E-mail on a page busy from the first key, Password
    // clicked and "wxyz" typed at once: the click waits for the keys, and
    // "wxyz" for the click, while the page is busy. Then the page's dialog
    // shows; `answer` answers it once it is drawn, and each key lands where
    // it was typed.
    void type_click_and_type_while_the_page_is_busy(const Answer& answer)
    {
        WindowPoint password;
        ASSERT_NO_FATAL_FAILURE(password = empty_the_fields_and_click_into_email());
        session->execute("window.__quvAnswers = [];");
        make_page_busy_from_the_next_key(3200ms);
        std::size_t mark = input_log->mark();
        ASSERT_TRUE(play_at_pace(
            window_title, typing("abc") + std::vector<InputStep> { click_step(password) } + typing("wxyz"), pace));

        auto drawn = input_log->wait_for_event(mark, "page-dialog-drawn");
        ASSERT_TRUE(drawn) << "no dialog showed; " << input_log->describe(mark);
        nlohmann::json at = input_log->since(*drawn).front();
        if (auto picture = window_picture(window_title))
            save_artifact("page-dialog", picture->png());
        ASSERT_TRUE(answer.act({ at["focus_x"].get<int>(), at["focus_y"].get<int>() }));
        auto closed = input_log->wait_for_event(*drawn, "page-dialog-closed");
        ASSERT_TRUE(closed) << "the dialog stayed; " << input_log->describe(mark);

        ASSERT_TRUE(wait_for("return " + field_value(password_field) + " === 'wxyz';", 600))
            << value_of(password_field) << "; " << input_log->describe(mark);
        EXPECT_EQ(value_of(email_field), "abc");
        // The keys after the click were held for the page while its dialog showed.
        auto w = input_log->wait_for_line(mark, [](const nlohmann::json& line) { return InputLog::is_key(line, "w"); });
        ASSERT_TRUE(w);
        EXPECT_GT(*w, *closed) << input_log->describe(mark);
        EXPECT_EQ(input_log->since(*w).front()["held"], true) << input_log->describe(mark);
        // The window is left waiting for nothing.
        EXPECT_TRUE(input_log->wait_for(*w, InputLog::all_seen)) << input_log->describe(mark);
    }
};

// The page asks in its own handler of the press on Password (a confirm):
// answered with Return or with a click on OK, the click then focuses
// Password, and the keys held behind it land there.
TEST_F(KeysIntoDialogsOnBusyMachine, a_confirm_opened_by_a_click_is_answered_and_the_keys_held_land_after_it)
{
    ASSERT_NO_FATAL_FAILURE(start_on_the_sign_in_card());
    page_asks_on_a_press_on_password("confirm('Type the password?')");
    for (const Answer& answer : answers()) {
        SCOPED_TRACE(answer.name);
        under_each_load([&](Load) {
            ASSERT_NO_FATAL_FAILURE(type_click_and_type_while_the_page_is_busy(answer));
            EXPECT_EQ(session->execute("return window.__quvAnswers;"), nlohmann::json::array({ true }));
        });
        if (HasFatalFailure())
            return;
    }
}

// The page asks for a name in a prompt of its own (from a timer): the
// person types it into the prompt, capitals with Shift, answers with Return,
// then clicks into E-mail and types at once. The keys went to the prompt
// (the Shift it leaves to the view as well) and none reached the page: the
// click acts at once, and the keys after it land in E-mail. (A prompt opened
// by a click can keep the fence after that click from the page until it
// closes, and the move to E-mail rightly waits behind that fence: the click
// would wait for the pointer, not for keys.)
TEST_F(KeysIntoDialogsOnBusyMachine, a_click_after_a_prompt_was_typed_into_waits_for_none_of_its_keys)
{
    ASSERT_NO_FATAL_FAILURE(start_on_the_sign_in_card());
    session->execute("addEventListener('keydown', e => { if (e.isTrusted) window.__quvKeys.push(e.key); }, true);");
    WindowPoint email = centre_of(email_field);
    under_each_load([&](Load) {
        fill(email_field, "");
        fill(password_field, "");
        std::size_t mark = input_log->mark();
        session->execute("window.__quvAnswers = []; window.__quvKeys = [];"
                         " setTimeout(() => window.__quvAnswers.push(prompt('Your name?')), 0);");
        auto drawn = input_log->wait_for_event(mark, "page-dialog-drawn");
        ASSERT_TRUE(drawn) << "no prompt showed; " << input_log->describe(mark);
        ASSERT_TRUE(play_at_pace(window_title, typing("Ada Lovelace") + std::vector { key_step("Return") }, pace));
        auto closed = input_log->wait_for_event(*drawn, "page-dialog-closed");
        ASSERT_TRUE(closed) << "the prompt stayed; " << input_log->describe(mark);

        ASSERT_TRUE(play_at_pace(window_title, std::vector { click_step(email) } + typing("wxyz"), pace));
        auto click = button_press_after(*closed);
        EXPECT_EQ(click["held"], false)
            << "the click waited for keys the prompt took; " << input_log->describe(mark);
        EXPECT_EQ(click["page"], true) << input_log->describe(mark);
        ASSERT_TRUE(wait_for("return " + field_value(email_field) + " === 'wxyz';", 600))
            << value_of(email_field) << "; " << input_log->describe(mark);
        EXPECT_EQ(value_of(password_field), "");
        EXPECT_EQ(session->execute("return window.__quvAnswers;"), nlohmann::json::array({ "Ada Lovelace" }));
        EXPECT_EQ(session->execute("return window.__quvKeys;"), nlohmann::json::array({ "w", "x", "y", "z" }))
            << "keys typed into the prompt reached the page";
        // The window is left waiting for nothing.
        auto z = input_log->wait_for_line(
            *closed, [](const nlohmann::json& line) { return InputLog::is_key(line, "z"); });
        ASSERT_TRUE(z);
        EXPECT_TRUE(input_log->wait_for(*z, InputLog::all_seen)) << input_log->describe(mark);
    });
}

// The page's timer shows an alert once the page is free again, while the
// click and the keys after it are held for the page: the alert is closed
// with Return or with a click on its button, and every key lands where it
// was typed.
TEST_F(KeysIntoDialogsOnBusyMachine, an_alert_opened_by_a_timer_while_keys_are_held_is_answered_and_the_keys_land)
{
    ASSERT_NO_FATAL_FAILURE(start_on_the_sign_in_card());
    for (const Answer& answer : answers()) {
        SCOPED_TRACE(answer.name);
        under_each_load([&](Load) {
            session->execute("addEventListener('keydown', e => { if (e.isTrusted) setTimeout(() => alert('Saved.'), 0); },"
                             " { capture: true, once: true });");
            ASSERT_NO_FATAL_FAILURE(type_click_and_type_while_the_page_is_busy(answer));
        });
        if (HasFatalFailure())
            return;
    }
}

} // namespace
} // namespace quv::testing
