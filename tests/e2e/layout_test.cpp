#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "e2e/desktop_fixture.h"
#include "e2e/x_windows.h"
#include "support/poll.h"

namespace quv::testing {
namespace {

namespace fs = std::filesystem;

// Where things land in the real window on a 1280x720 screen, the smallest
// the application is made for: what only the desktop shows (an agent's
// folder under the home) and what the window's own engine lays out.
class LayoutOnSmallScreen : public DesktopFixture {
protected:
    // Whether the screen changed from `before` within a few seconds: a list
    // opened over the page has been drawn.
    static bool list_drawn(const std::optional<WindowPicture>& before)
    {
        return poll_until([&] {
            auto now = screen_picture();
            return now && now->rgb != before->rgb;
        }, std::chrono::seconds(10), std::chrono::milliseconds(100));
    }

    void before_driver_starts() override
    {
        serve_site();
        // Claude Code is detected, with its skills folder under this test's
        // home, whose long name does not fit the install panel's row.
        fs::create_directories(home / ".claude/skills");
    }
};

TEST_F(LayoutOnSmallScreen, TheLandingsClaimLinesStayAboveTheSkyline)
{
    start_session();
    // The claim lines' bottom and the skyline's top, once the scene has told
    // the page how far its skyline rises from the window's bottom. The window
    // takes its size and the fonts arrive after the page shows, so the
    // layout is waited for, not read once.
    const std::string measure
        = "const rise = parseFloat(getComputedStyle(document.querySelector('.landing'))"
          ".getPropertyValue('--en-skyline'));"
          "const proof = document.querySelector('.landing-proof');"
          "const found = rise > 0 && proof ? [proof.getBoundingClientRect().bottom, innerHeight - rise] : null;";
    EXPECT_TRUE(wait_for(measure + "return !!found && found[0] <= found[1];", 150))
        << "claim lines' bottom, skyline's top: " << session->execute(measure + "return found;");
    save_screenshot("landing-small-screen");
}

// A field the page disables keeps its frame in either theme, drawn as
// strongly as an enabled field's, so that it still reads as a field: only its
// text and fill fade.
TEST_F(LayoutOnSmallScreen, ADisabledFieldKeepsItsFrameInEitherTheme)
{
    start_signed_in();
    // How strongly each field's frame shows: the opacity of its colour times
    // the field's own, none without a frame; enabled and disabled in turn.
    const std::string frames
        = "const host = document.createElement('div');"
          "host.innerHTML = '<input><input disabled><textarea></textarea><textarea disabled></textarea>"
          "<select></select><select disabled></select>';"
          "document.body.append(host);"
          "const strength = (field) => { const style = getComputedStyle(field);"
          "  const parts = style.borderTopColor.replace(/^rgba?\\(|\\)$/g, '').split(',');"
          "  return parseFloat(style.borderTopWidth) > 0 ? Number(parts[3] ?? 1) * Number(style.opacity) : 0; };"
          "const found = [...host.children].map(strength);"
          "host.remove();"
          "return found;";
    for (const char* theme : { "light", "dark" }) {
        SCOPED_TRACE(theme);
        ASSERT_TRUE(show_page_in(theme, "en"));
        auto found = session->execute(frames);
        ASSERT_EQ(found.size(), 6u) << found.dump();
        for (std::size_t at = 0; at < found.size(); at += 2) {
            EXPECT_GT(found[at].get<double>(), 0.0) << found.dump();
            EXPECT_GE(found[at + 1].get<double>(), found[at].get<double>()) << found.dump();
        }
    }
}

TEST_F(LayoutOnSmallScreen, AnInstallPanelCutsAPathTooLongForItsRowInTheMiddleKeepingItsEnd)
{
    start_signed_in();
    const std::string card = "article[data-card-id=\"skill:anthropics/skills:skills/algorithmic-art/SKILL.md\"]";
    ASSERT_TRUE(open_item_page("algorithmic-art", card)) << main_text();
    ASSERT_TRUE(wait_for("return !!document.querySelector('.detail-page .install-panel-row');")) << main_text();

    const std::string folder = (home / ".claude/skills").string();
    auto row = session->execute(
        "const path = document.querySelector('.detail-page .install-panel-row .ui-path');"
        "if (!path) return null;"
        "const [head, tail] = path.children;"
        "const row = path.closest('.install-panel-row').getBoundingClientRect();"
        "return {text: path.textContent, title: path.title, tail: tail.textContent,"
        " headCut: head.scrollWidth > head.clientWidth, tailWhole: tail.scrollWidth <= tail.clientWidth,"
        " tailInRow: tail.getBoundingClientRect().right <= row.right};");
    ASSERT_TRUE(row.is_object()) << row << main_text();
    // The whole path stays the text and the tooltip; the end that names the agent shows whole.
    EXPECT_EQ(row["text"], folder);
    EXPECT_EQ(row["title"], folder);
    EXPECT_EQ(row["tail"], "/.claude/skills");
    EXPECT_EQ(row["headCut"], true) << "the path fits its row: the test's home is too short to tell";
    EXPECT_EQ(row["tailWhole"], true);
    EXPECT_EQ(row["tailInRow"], true);
    save_screenshot("install-panel-long-path");
}

TEST_F(LayoutOnSmallScreen, ASelectsOptionsShowInsideTheWindowAndAreChosenFromTheKeyboard)
{
    start_signed_in();
    ASSERT_TRUE(open_tab("Community"));
    // Communities, then its "Create community": each clicked again until the dialog shows.
    const std::string select = "document.querySelector('dialog select.ui-native-select')";
    ASSERT_TRUE(wait_for("if (" + select + ") return true;"
                         " const create = [...document.querySelectorAll('button')]"
                         "   .find(e => e.textContent.trim() === 'Create community');"
                         " if (create) { create.click(); return false; }"
                         " [...document.querySelectorAll('.tray button.tray-item')]"
                         "   .find(e => e.textContent.trim() === 'Communities')?.click();"
                         " return false;",
        300))
        << main_text();
    // The field's select sits low in the dialog, with more options than the window has room for.
    ASSERT_TRUE(wait_for("const s = " + select + "; s.focus();"
                         " return document.activeElement === s && s.options.length > 15;"))
        << main_text();
    const auto before = screen_picture();
    ASSERT_TRUE(before.has_value());
    const int windows = shown_window_count();

    // Space opens the list, End goes to its last row, Return chooses it.
    ASSERT_TRUE(press_key("QUV skills", "space"));
    ASSERT_TRUE(list_drawn(before));
    // WebKitGTK's own list would be a popup window of its own, running past the window's bottom.
    EXPECT_EQ(shown_window_count(), windows);
    save_artifact("select-options-in-window", screen_picture()->png());
    ASSERT_TRUE(press_key("QUV skills", "End"));
    ASSERT_TRUE(press_key("QUV skills", "Return"));
    const std::string values = "const s = " + select + "; const values = [s.value, [...s.options].at(-1).value];";
    EXPECT_TRUE(wait_for(values + "return values[0] !== '' && values[0] === values[1];", 50))
        << session->execute(values + "return values;");
    EXPECT_EQ(shown_window_count(), windows);

    // Opened again, the list starts at the current option: Up goes to the one before it.
    const auto chosen = screen_picture();
    ASSERT_TRUE(chosen.has_value());
    ASSERT_TRUE(press_key("QUV skills", "space"));
    ASSERT_TRUE(list_drawn(chosen));
    ASSERT_TRUE(press_key("QUV skills", "Up"));
    ASSERT_TRUE(press_key("QUV skills", "Return"));
    const std::string before_last
        = "const s = " + select + "; const values = [s.value, [...s.options].at(-2).value];";
    EXPECT_TRUE(wait_for(before_last + "return values[0] === values[1];", 50))
        << session->execute(before_last + "return values;");
}

} // namespace
} // namespace quv::testing
