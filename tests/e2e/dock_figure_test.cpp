#include <gtest/gtest.h>

#include "e2e/desktop_fixture.h"

namespace quv::testing {
namespace {

class DockFigure : public DesktopFixture {
protected:
    void before_driver_starts() override { serve_site(); }
    // The figure's walk is the subject here.
    bool full_motion() const override { return true; }

    // The script that tells how far the figure's centre stands from the centre of the tab named.
    static std::string offset_script(const std::string& label)
    {
        return "const figure = document.querySelector('.dock-figure .agent-figure');"
               "const tab = [...document.querySelectorAll('.dock-tab')]"
               "  .find(t => t.textContent.trim() === '"
            + label
            + "');"
              "const offset = !figure || !tab ? 9999 : (() => {"
              "  const a = figure.getBoundingClientRect(), b = tab.getBoundingClientRect();"
              "  return Math.abs((a.left + a.width / 2) - (b.left + b.width / 2)); })();";
    }

    double offset_from(const std::string& label)
    {
        auto distance = session->execute(offset_script(label) + "return offset;");
        return distance.is_number() ? distance.get<double>() : 9999;
    }

    // Waits until the figure stands still over the tab named.
    bool stands_over(const std::string& label)
    {
        return wait_for(offset_script(label)
                + "return offset < 1.5 && "
                  "!document.querySelector('.dock-figure').hasAttribute('data-walking');",
            150);
    }
};

TEST_F(DockFigure, StandsOverTheCurrentTabAndWalksToTheNextOne)
{
    start_signed_in();
    ASSERT_TRUE(wait_for(
        "return !!document.querySelector('.dock-figure [data-agent=\"claude\"] svg.pixel-claude');"));
    // The tabs settle once the fonts are in; the figure follows them.
    EXPECT_TRUE(stands_over("Browse")) << offset_from("Browse");
    // The sprite's colours are resolved by the style engine: the body is claude's.
    EXPECT_EQ(session->execute("const cell = document.querySelector('.dock-figure svg.pixel-claude rect');"
                               "return getComputedStyle(cell).fill;"),
        "rgb(223, 144, 111)");
    // The other figures are drawn in oklch colours and mixes of them.
    auto mixed = session->execute(
        "const probe = document.createElement('span');"
        "probe.style.color = 'color-mix(in oklch, oklch(66% 0.17 258) 58%, oklch(11% 0.006 265))';"
        "document.body.append(probe);"
        "const colour = getComputedStyle(probe).color; probe.remove(); return colour;");
    ASSERT_TRUE(mixed.is_string()) << mixed;
    EXPECT_NE(mixed.get<std::string>(), "");
    EXPECT_NE(mixed.get<std::string>(), "rgb(0, 0, 0)");

    ASSERT_TRUE(open_tab("Collections"));
    // It walks over, in at most 12 steps of 42 ms, which a loaded machine draws late.
    EXPECT_TRUE(stands_over("Collections"))
        << offset_from("Collections")
        << session->execute("return document.querySelector('.dock-figure').hasAttribute('data-walking');");
    save_screenshot("dock-figure-collections");
}

} // namespace
} // namespace quv::testing
