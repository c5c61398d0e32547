#include "e2e/desktop_fixture.h"

#include <fstream>
#include <iostream>

#include <unistd.h>

#include "support/test_paths.h"
#include "util/crypto/base64.h"

namespace quv::testing {

namespace fs = std::filesystem;

void DesktopFixture::SetUp()
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    enter_home(fs::temp_directory_path() / ("quv-e2e-" + std::to_string(::getpid()) + "-" + test->name()),
        full_motion());
    before_driver_starts();
    auto failure = start_driver();
    ASSERT_TRUE(failure.empty()) << failure;
}

void DesktopFixture::TearDown()
{
    if (session && !session->stuck().empty())
        ADD_FAILURE() << "WebDriver: " << session->stuck();
    session.reset();
    // The driver's log holds the application's own standard error: a failed
    // test shows its end, where a crash or a refused command leaves its word.
    if (HasFailure() && driver) {
        constexpr std::size_t shown = 4000;
        std::string log = driver->standard_error();
        std::cerr << "driver and application log (end):\n"
                  << (log.size() > shown ? log.substr(log.size() - shown) : log) << "\n";
    }
    end();
}

void DesktopFixture::serve_site(const std::vector<fs::path>& extra_ca_files)
{
    DesktopRun::serve_site(extra_ca_files, [this] { install_site_routes(); });
}

bool DesktopFixture::set_account_menu(bool open)
{
    // The trigger toggles, so it is clicked only while the menu is not as asked.
    const std::string expanded
        = "document.querySelector('.account-trigger')?.getAttribute('aria-expanded') === 'true'";
    const std::string as_asked = open ? expanded : "!(" + expanded + ")";
    return act_until("if (!(" + as_asked + ")) document.querySelector('.account-trigger')?.click();",
        "return " + as_asked + ";", 300, 5);
}

bool DesktopFixture::click_text_until(
    const std::string& css, const std::string& text, const std::string& done, bool exact, int every)
{
    return act_until(element_with_text(css, text, exact) + "?.click();", done, 300, every);
}

bool DesktopFixture::select_option(const std::string& css, const std::string& label)
{
    return act_until(element_with_text(css, label) + "?.click();",
        "const e = [...document.querySelectorAll('" + css + "')].find(e => e.textContent.trim() === '" + label
            + "'); return e?.getAttribute('aria-selected') === 'true' || e?.getAttribute('aria-checked') === "
              "'true';",
        300, 5);
}

bool DesktopFixture::resize_window(int width, int height)
{
    const std::string reported = "return window.innerWidth === " + std::to_string(width)
        + " && window.innerHeight === " + std::to_string(height) + ";";
    for (int attempt = 0; attempt < 2; ++attempt) {
        session->set_window_size(width, height);
        if (wait_for(reported, 50))
            return true;
    }
    return false;
}

bool DesktopFixture::install_through_destination_dialog(
    const std::string& card, const std::string& agent_id, const std::string& settles_as)
{
    const std::string choice = "document.querySelector('input[name=destination][value=" + agent_id + "]')";
    return act_until("document.querySelector('" + card + " .ui-install-button')?.click();",
               "return !!" + choice + ";")
        && act_until(choice + "?.click();", "return " + choice + "?.checked === true;")
        && act_until("document.querySelector('#destination-form')?.requestSubmit();",
            "return !document.querySelector('#destination-form');", 300, 20)
        && wait_for("return document.querySelector('" + card
                + " .ui-install-button')?.dataset.state === " + nlohmann::json(settles_as).dump() + ";",
            300);
}

bool DesktopFixture::open_queue()
{
    return act_until("document.querySelector('button.utility-queue')?.click();",
        "return document.querySelector('.workspace')?.hasAttribute('data-queue-open') === true;");
}

bool DesktopFixture::type_into(const std::string& css, const std::string& text)
{
    const std::string field = "document.querySelector('" + css + "')";
    // A line break is the Enter key, which the driver would drop as a character.
    std::string keys;
    for (char c : text)
        keys += c == '\n' ? std::string("\xEE\x80\x87") : std::string(1, c);
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A person types only into a screen that has been drawn, and the work a
        // page leaves for its next frame has run by then: a menu that was just
        // closed hands the focus back to its trigger there. Keys sent before
        // that frame lose the focus to it halfway through the text.
        draw_frames();
        // Focused with its text selected, so that the keys replace it: a field
        // the driver focuses itself gets the caret after its text.
        if (!wait_for("const f = " + field
                    + "; if (!f || f.disabled || f.readOnly) return false; f.focus(); f.select(); return "
                      "true;",
                300))
            return false;
        auto refused = session->send_keys(session->find_element(css), keys);
        if (wait_for("return " + field + "?.value === " + nlohmann::json(text).dump() + ";", 50))
            return true;
        std::cerr << css << " holds " << session->execute("return " + field + "?.value;") << " with the focus on "
                  << session->execute("return document.activeElement?.outerHTML.slice(0, 200);")
                  << (refused.is_null() ? std::string() : "; the driver answered " + refused.dump()) << "\n";
    }
    return false;
}

void DesktopFixture::fill(const std::string& css, const std::string& text)
{
    session->execute("const f = document.querySelector('" + css
        + "'); Object.getOwnPropertyDescriptor(Object.getPrototypeOf(f), 'value').set.call(f, "
        + nlohmann::json(text).dump() + "); f.dispatchEvent(new Event('input', {bubbles: true}));");
}

bool DesktopFixture::main_shows(const std::string& text, int tries)
{
    return wait_for("return document.querySelector('main')?.innerText.includes(" + nlohmann::json(text).dump()
            + ") === true;",
        tries);
}

void DesktopFixture::press_enter(const std::string& css)
{
    session->send_keys(session->find_element(css), "\xEE\x80\x87");
}

std::string DesktopFixture::main_text()
{
    return session->execute("return document.querySelector('main')?.innerText ?? '';").dump();
}

std::string DesktopFixture::text_of(const std::string& css)
{
    auto text = session->execute(
        "return document.querySelector(" + nlohmann::json(css).dump() + ")?.textContent.trim() ?? null;");
    return text.is_string() ? text.get<std::string>() : "(none: " + css + ")";
}

void DesktopFixture::start_signed_in()
{
    auto failure = launch_signed_in(application());
    ASSERT_TRUE(failure.empty()) << failure;
}

bool DesktopFixture::open_item_page(const std::string& search, const std::string& card)
{
    return type_into("input[type=search]", search)
        && wait_for("return !!document.querySelector('" + card + "');", 200)
        && click_text_until(
            card + " .card-name", "", "return !!document.querySelector('.item-sheet-details');", false)
        && click_text_until(".item-sheet-details", "", "return !!document.querySelector('.detail-page');", false);
}

fs::path DesktopFixture::application() const
{
    return build_path(QUV_SKILLS_BINARY);
}

bool DesktopFixture::show_page_in(const std::string& theme, const std::string& language)
{
    session->execute("localStorage.setItem('quv.desktop.language', " + nlohmann::json(language).dump() + ");");
    if (!reload_page() || !wait_for("return !!document.querySelector('header.chrome .dock');", 300))
        return false;
    // The application keeps the theme among its own settings: the chrome's button changes it.
    const std::string is_theme = "document.documentElement.getAttribute('data-theme') === " + nlohmann::json(theme).dump();
    return act_until("if (!(" + is_theme
            + ")) document.querySelector('header.chrome button[aria-label$=\"theme\"],"
              " header.chrome button[aria-label$=\"temaya geç\"]')?.click();",
        "return " + is_theme + ";", 300, 10);
}

void DesktopFixture::in_every_look(const std::function<void(const std::string&)>& path)
{
    for (const char* theme : { "light", "dark" })
        for (const char* language : { "en", "tr" }) {
            shown_language = language;
            ASSERT_TRUE(show_page_in(theme, language)) << theme << " " << language;
            SCOPED_TRACE(std::string(theme) + " " + language);
            path(std::string("-") + theme + "-" + language);
            if (HasFatalFailure())
                return;
        }
}

void DesktopFixture::start_session()
{
    auto failure = launch(application());
    ASSERT_TRUE(failure.empty()) << failure;
}

std::optional<PictureSize> DesktopFixture::save_screenshot(const std::string& name)
{
    auto picture = [this] {
        draw_frames();
        auto png = util::crypto::base64_decode(session->screenshot_png_base64());
        return png ? std::string(png->begin(), png->end()) : std::string();
    };
    std::string png = picture();
    // The driver can answer with an error instead of a picture while the view
    // is changing; once more after two more frames. A driver that gave no
    // answer at all is stuck, and asking again would only wait behind it.
    if (!picture_size(png) && session->stuck().empty())
        png = picture();
    auto size = picture_size(png);
    EXPECT_TRUE(size.has_value()) << name << ": no picture from the driver " << session->stuck();
    if (!size)
        return std::nullopt;
    save_artifact(name, png);
    return size;
}

void DesktopFixture::save_artifact(const std::string& name, const std::string& png)
{
    fs::create_directories(build_path("e2e-artifacts"));
    std::ofstream(build_path("e2e-artifacts") / (name + ".png"), std::ios::binary) << png;
}

} // namespace quv::testing
