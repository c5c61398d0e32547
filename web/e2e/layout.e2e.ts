import { expect, test } from "vitest";
import type { Page } from "playwright-core";
import { createElement, Fragment } from "react";
import { renderToStaticMarkup } from "react-dom/server";
import { TextField } from "../src/ui/fields";
import { Select } from "../src/ui/Select";
import { enterWorkspace, openLanding, previewForFile } from "./previewSession";

// Where things land on the page, which only a browser that lays the page out can tell: the landing's text
// against its scene, the end of a page against the companion's lane, the rows of the story sheet and the
// focus ring inside a facet's scrolling list.

const session = previewForFile();

/** The box of the first element under `css`, in viewport pixels. */
function box(page: Page, css: string) {
  return page.locator(css).first().evaluate((element) => element.getBoundingClientRect().toJSON() as DOMRect);
}

test.each([
  [1280, 720, "en"],
  [1280, 720, "tr"],
  [1180, 760, "tr"],
] as const)("on a %i×%i window (%s) the landing's claim lines stay above the skyline", async (width, height, language) => {
  const page = await openLanding(session(), { viewport: { width, height }, language });
  try {
    // The scene tells the page how far its skyline rises from the window's bottom.
    const rise = await page.waitForFunction(() => parseFloat(getComputedStyle(document.querySelector(".landing")!).getPropertyValue("--en-skyline")) || null);
    const skylineTop = height - ((await rise.jsonValue()) as number);
    expect((await box(page, ".landing-proof")).bottom).toBeLessThanOrEqual(skylineTop);
  } finally {
    await page.close();
  }
});

test("at the end of an item page, its last lines stand above the lane the companion walks in, at double size", async () => {
  const page = await openLanding(session(), { viewport: { width: 1280, height: 720 }, storage: { "quv.buddy.scale": "2" } });
  try {
    await enterWorkspace(page);
    await page.locator("[data-dock-tab=library]").click();
    await page.locator(".catalog-card .card-name").first().click();
    await page.locator(".item-sheet-details").click();
    await page.locator(".detail-page .detail-card").first().waitFor();
    await page.locator(".workspace-main").evaluate((main) => main.scrollTo({ top: main.scrollHeight }));
    // The figure sits at the left of the floor; it stands up once nothing it must not cover is there.
    const lane = await page.waitForFunction(() => {
      const lane = parseFloat(getComputedStyle(document.documentElement).getPropertyValue("--companion-lane"));
      const figure = document.querySelector(".companion-hit:not([data-off])");
      return lane > 0 && figure && innerHeight - figure.getBoundingClientRect().top >= lane - 0.5 ? lane : null;
    });
    const laneTop = 720 - ((await lane.jsonValue()) as number);
    expect((await box(page, ".companion-hit")).top).toBeGreaterThanOrEqual(laneTop - 0.5);
    const lowestText = await page.locator(".workspace-main").evaluate((main) =>
      Math.max(
        ...Array.from(main.querySelectorAll("*"))
          .filter((element) => element.checkVisibility() && Array.from(element.childNodes).some((node) => node.nodeType === Node.TEXT_NODE && node.textContent!.trim()))
          .map((element) => element.getBoundingClientRect().bottom),
      ),
    );
    expect(lowestText).toBeLessThanOrEqual(laneTop);
  } finally {
    await page.close();
  }
});

test.each(["en", "tr"] as const)("each row of the story sheet (%s) sets the avatar, name and badge apart and the install button at its end", async (language) => {
  const page = await openLanding(session(), { viewport: { width: 1280, height: 720 }, language });
  try {
    await enterWorkspace(page, language);
    await page.locator(".today-hero").getByRole("button", { name: language === "tr" ? "Hikâyeyi oku" : "Read story" }).click();
    await page.locator(".story-sheet-items li").first().waitFor();
    const rows = await page.locator(".story-sheet-items > li").evaluateAll((items) =>
      items.map((item) => {
        const at = (css: string) => item.querySelector(css)!.getBoundingClientRect().toJSON() as DOMRect;
        return { avatar: at(".ui-avatar"), name: at(".story-item-name"), badge: at(".ui-badge"), description: at(".story-item-description"), button: at(".ui-install-button") };
      }),
    );
    expect(rows.length).toBeGreaterThan(0);
    for (const { avatar, name, badge, description, button } of rows) {
      expect(name.left - avatar.right).toBeGreaterThanOrEqual(4);
      expect(badge.left - name.right).toBeGreaterThanOrEqual(4);
      // The name and its badge share a line.
      expect(Math.abs(badge.top + badge.height / 2 - (name.top + name.height / 2))).toBeLessThanOrEqual(4);
      // The button sits beside the text, on the name's line, not on a line of its own below it.
      expect(button.left).toBeGreaterThanOrEqual(description.right);
      expect(button.top).toBeLessThan(description.top);
    }
  } finally {
    await page.close();
  }
});

test.each(["Home", "End"])("the focused option of the publisher facet shows its whole ring (%s)", async (key) => {
  const page = await openLanding(session(), { viewport: { width: 1280, height: 720 } });
  try {
    await enterWorkspace(page);
    await page.locator(".facet-button[data-facet=Publisher]").click();
    await page.locator(".facet-filter").press("ArrowDown");
    await page.keyboard.press(key);
    // Read once the focused option draws its ring: the widest spread of the ring's shadows.
    const measured = await page.waitForFunction(() => {
      const focused = document.querySelector(".facet-option:focus");
      if (!focused) return null;
      const spreads = Array.from(getComputedStyle(focused).boxShadow.matchAll(/(-?[\d.]+)px (-?[\d.]+)px (-?[\d.]+)px (-?[\d.]+)px/g), (match) => Number(match[4]));
      const ring = Math.max(0, ...spreads);
      if (ring === 0) return null;
      const list = focused.closest(".facet-list")!;
      const frame = list.getBoundingClientRect();
      return {
        option: focused.getBoundingClientRect().toJSON() as DOMRect,
        port: { left: frame.left + list.clientLeft, top: frame.top + list.clientTop, right: frame.left + list.clientLeft + list.clientWidth, bottom: frame.top + list.clientTop + list.clientHeight },
        ring,
      };
    });
    const { option, port, ring } = (await measured.jsonValue())!;
    expect(option.left - ring).toBeGreaterThanOrEqual(port.left);
    expect(option.right + ring).toBeLessThanOrEqual(port.right);
    expect(option.top - ring).toBeGreaterThanOrEqual(port.top);
    expect(option.bottom + ring).toBeLessThanOrEqual(port.bottom);
  } finally {
    await page.close();
  }
});

test.each(["light", "dark"] as const)("a disabled text field and select of the kit keep their frame as an enabled one draws it, and only their text fades (%s)", async (theme) => {
  const page = await openLanding(session(), { viewport: { width: 1280, height: 720 }, theme });
  try {
    const textField = (disabled: boolean) => createElement(TextField, { "aria-label": "Name", defaultValue: "Ada", disabled });
    const select = createElement(Select<string>, { label: "Agent", value: "claude", options: [{ value: "claude", label: "Claude Code" }], onChange: () => undefined });
    const markup = renderToStaticMarkup(createElement(Fragment, null, textField(false), textField(true), select, select));
    const drawn = await page.evaluate((html) => {
      const host = document.createElement("div");
      host.innerHTML = html;
      document.body.append(host);
      // The kit's select is disabled as its list box disables its button.
      host.querySelectorAll<HTMLButtonElement>(".ui-select")[1].disabled = true;
      // How strongly a box's frame shows: the opacity of its colour times its own and its parents', none without a frame.
      const frame = (box: Element) => {
        const style = getComputedStyle(box);
        const alpha = Number(style.borderTopColor.replace(/^rgba?\(|\)$/g, "").split(",")[3] ?? 1);
        let opacity = 1;
        for (let at: Element | null = box; at; at = at.parentElement) opacity *= Number(getComputedStyle(at).opacity);
        return parseFloat(style.borderTopWidth) > 0 ? alpha * opacity : 0;
      };
      const [on, off] = [...host.querySelectorAll(".ui-text-field")];
      const [openSelect, closedSelect] = [...host.querySelectorAll(".ui-select")];
      const found = {
        field: [frame(on), frame(off)],
        select: [frame(openSelect), frame(closedSelect)],
        fieldText: [getComputedStyle(on.querySelector("input")!).color, getComputedStyle(off.querySelector("input")!).color],
        selectText: [getComputedStyle(openSelect).color, getComputedStyle(closedSelect).color],
      };
      host.remove();
      return found;
    }, markup);
    for (const [enabled, disabled] of [drawn.field, drawn.select]) {
      expect(enabled).toBeGreaterThan(0);
      expect(disabled).toBeGreaterThanOrEqual(enabled);
    }
    expect(drawn.fieldText[1]).not.toBe(drawn.fieldText[0]);
    expect(drawn.selectText[1]).not.toBe(drawn.selectText[0]);
  } finally {
    await page.close();
  }
});
