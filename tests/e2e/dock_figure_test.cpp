#include <thread>

#include <gtest/gtest.h>

#include "e2e/desktop_fixture.h"

namespace quv::testing {
namespace {

class DockFigure : public DesktopFixture {
protected:
    void before_driver_starts() override { serve_site(); }
    // The figure's walk is the subject here.
    bool full_motion() const override { return true; }

    // How far the figure's centre stands from the centre of the tab named.
    double offset_from(const std::string& label)
    {
        auto distance = session->execute("const figure = document.querySelector('.dock-figure .agent-figure');"
                                         "const tab = [...document.querySelectorAll('.dock-tab')]"
                                         "  .find(t => t.textContent.trim() === '"
            + label
            + "');"
              "if (!figure || !tab) return 9999;"
              "const a = figure.getBoundingClientRect(), b = tab.getBoundingClientRect();"
              "return Math.abs((a.left + a.width / 2) - (b.left + b.width / 2));");
        return distance.is_number() ? distance.get<double>() : 9999;
    }
};

TEST_F(DockFigure, StandsOverTheCurrentTabAndWalksToTheNextOne)
{
    start_signed_in();
    ASSERT_TRUE(wait_for("return !!document.querySelector('.dock-figure [data-agent=\"claude\"] svg.pixel-claude');"));
    // The tabs settle once the fonts are in; the figure follows them.
    for (int i = 0; i < 30 && offset_from("Browse") >= 1.5; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_LT(offset_from("Browse"), 1.5);
    // The sprite's colours are resolved by the style engine: the body is claude's.
    EXPECT_EQ(session->execute("const cell = document.querySelector('.dock-figure svg.pixel-claude rect');"
                               "return getComputedStyle(cell).fill;"),
        "rgb(223, 144, 111)");
    // The other figures are drawn in oklch colours and mixes of them.
    auto mixed = session->execute("const probe = document.createElement('span');"
                                  "probe.style.color = 'color-mix(in oklch, oklch(66% 0.17 258) 58%, oklch(11% 0.006 265))';"
                                  "document.body.append(probe);"
                                  "const colour = getComputedStyle(probe).color; probe.remove(); return colour;");
    ASSERT_TRUE(mixed.is_string()) << mixed;
    EXPECT_NE(mixed.get<std::string>(), "");
    EXPECT_NE(mixed.get<std::string>(), "rgb(0, 0, 0)");

    session->execute("[...document.querySelectorAll('.dock-tab')]"
                     ".find(t => t.textContent.trim() === 'Collections').click();");
    ASSERT_TRUE(wait_for("return document.querySelector('.dock-tab[aria-current=\"page\"]')?.textContent.trim()"
                         " === 'Collections';"));
    // Walking takes at most 12 steps of 42 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    EXPECT_LT(offset_from("Collections"), 1.5);
    EXPECT_EQ(session->execute("return document.querySelector('.dock-figure').hasAttribute('data-walking');"), false);
    save_screenshot("dock-figure-collections");
}

} // namespace
} // namespace quv::testing
