#pragma once

// What every end-to-end test of the real binary needs: the run of the
// application in its window (see desktop_run.h) as a GoogleTest fixture, and
// the steps through the page that tests share.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "e2e/desktop_run.h"
#include "e2e/labels.h"
#include "e2e/test_pictures.h"

namespace quv::testing {

class DesktopFixture : public ::testing::Test, protected DesktopRun {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs after the home exists and before the driver starts, so that the
    // variables it sets reach the application.
    virtual void before_driver_starts() { }
    // Whether the page runs with animations on; off unless a test looks at them.
    virtual bool full_motion() const { return false; }
    // The executable the session starts; the build's own unless a test runs
    // a copy placed elsewhere.
    virtual std::filesystem::path application() const;

    // Starts the application and waits until its page has loaded.
    void start_session();
    // Serves a loopback site with one account and points the application at
    // it; call from `before_driver_starts`. `extra_ca_files` are trusted too.
    void serve_site(const std::vector<std::filesystem::path>& extra_ca_files = {});
    // Adds routes to the served site before it starts.
    virtual void install_site_routes() { }
    // Starts the application signed in to the served site, in the workspace
    // once its first load has settled.
    void start_signed_in();
    // Shows the page in `language` ("en" or "tr") and `theme` ("light" or
    // "dark"): the language through a reload, the theme through the chrome's
    // button, as a person switches it.
    bool show_page_in(const std::string& theme, const std::string& language);
    // Runs `path` once in each theme and language, the page shown in them
    // afresh (`shown_language` says which); `path` names its pictures with
    // the suffix it is given ("-dark-tr").
    void in_every_look(const std::function<void(const std::string&)>& path);
    // The label in the language the page is shown in.
    const std::string& pick(const Label& label) const { return in_language(label, shown_language); }
    // Types into the first element under `css` once it shows and is enabled,
    // over its selected text, key by key as a person would, and waits until
    // the field holds `text`; typed again when keys went astray, each time
    // reporting what the field held and where the focus was.
    bool type_into(const std::string& css, const std::string& text);
    // Presses Enter in the first element under `css`.
    void press_enter(const std::string& css);
    // Sets the value of the first field under `css` as React sees it.
    void fill(const std::string& css, const std::string& text);
    // Waits until the page's main area shows the text.
    bool main_shows(const std::string& text, int tries = 200);
    // Opens or closes the account menu, clicking its toggle again while the
    // menu is not as asked.
    bool set_account_menu(bool open);
    // Clicks the first enabled element under `css` whose trimmed text is
    // `text` (or that holds it, when `exact` is false), and again every
    // `every` checks while the script `done` is not true and the element is
    // still there (see `act_until`).
    bool click_text_until(const std::string& css, const std::string& text, const std::string& done,
        bool exact = true, int every = 10);
    // Picks the tab, radio or option labelled `label` under `css`, clicking
    // again until it is the selected one.
    bool select_option(const std::string& css, const std::string& label);
    // Searches Browse for `search` and opens the item of the card under
    // `card`: its sheet, then from the sheet its page.
    bool open_item_page(const std::string& search, const std::string& card);
    // Installs the item of the card under `card` into the agent `agent_id`
    // through the destination dialog (which asks while no destination is
    // saved, and saves the one chosen), until the card's install button
    // reads `settles_as` ("installed", or "failed" for an install that fails).
    bool install_through_destination_dialog(
        const std::string& card, const std::string& agent_id, const std::string& settles_as = "installed");
    // Opens the install queue from the chrome, clicking again while it is closed.
    bool open_queue();
    // Resizes the window and waits until the page reports the new size, asking
    // once more if it does not: a picture taken before would show the old
    // layout, and one taken while the view changes size may never come.
    bool resize_window(int width, int height);
    // The text of the page's main area, for failure messages.
    std::string main_text();
    // The trimmed text of the first element under `css`, or a note that there is none.
    std::string text_of(const std::string& css);
    // Keeps a screenshot of the window among the test artifacts, once two
    // frames have been drawn so that it shows the page's latest state; the
    // picture's size, none when the driver gave no picture.
    std::optional<PictureSize> save_screenshot(const std::string& name);
    // Keeps a PNG among the test artifacts under `name`.png.
    static void save_artifact(const std::string& name, const std::string& png);

    std::string shown_language { "en" };
};

} // namespace quv::testing
