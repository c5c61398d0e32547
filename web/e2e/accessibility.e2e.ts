import { expect, test } from "vitest";
import type { Page } from "playwright-core";
import { createRequire } from "node:module";
import { mkdirSync, writeFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { enterWorkspace, openLanding, previewForFile } from "./previewSession";

// axe-core over every view the browser preview can show: the landing and its forgotten-password
// step, each tab and sub-tab, the areas, the item, story, free-set, queue and sign-in sheets, each
// section of the item page, Browse's facet popovers, the quick search and the account menu. Colour contrast needs real layout and paint,
// which is why this runs here and not in jsdom. Each view is read screen by screen (axe skips text
// its scroll container clips) and its dialogs are read again out of the top layer (where axe
// cannot tell the colour behind text and leaves it unanswered).
const AXE_SCRIPT = createRequire(import.meta.url).resolve("axe-core/axe.min.js");
const AUDIT_SCRIPT = fileURLToPath(new URL("./axeAudit.js", import.meta.url));
const WCAG_AA = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"];

type Language = "en" | "tr";
type Theme = "light" | "dark";

const TEXTS: Record<Language, { dashboard: string; developer: string; support: string; settings: string; story: string; signIn: RegExp }> = {
  en: { dashboard: "Dashboard", developer: "Developer portal", support: "Help & support", settings: "Settings", story: "Read story", signIn: /^Sign in to / },
  tr: { dashboard: "Panel", developer: "Geliştirici portalı", support: "Yardım ve destek", settings: "Ayarlar", story: "Hikâyeyi oku", signIn: /’a giriş yap$/ },
};

const session = previewForFile();

/** The serious and critical violations of the view as it is now, each line led by the view's name. */
async function audit(page: Page, view: string, theme: Theme): Promise<string[]> {
  expect(await page.getAttribute("html", "data-theme"), `${view}: theme`).toBe(theme);
  if (!(await page.evaluate(() => "quvAxeAudit" in window))) {
    await page.addScriptTag({ path: AXE_SCRIPT });
    await page.addScriptTag({ path: AUDIT_SCRIPT });
  }
  const lines = await page.evaluate((tags) => (window as unknown as { quvAxeAudit: (tags: string[]) => Promise<string[]> }).quvAxeAudit(tags), WCAG_AA);
  return lines.map((line) => `${view}: ${line}`);
}

/** Lets loads and entrance animations finish so contrast is measured on the settled colours. */
async function settle(page: Page): Promise<void> {
  await page.waitForFunction(() => Array.from(document.querySelectorAll("[data-stale]")).every((element) => !element.checkVisibility()));
  await page.waitForTimeout(350);
}

/** One walk over the preview: its page, the theme every view must show, and what the views break. */
type Walk = { page: Page; theme: Theme; found: string[] };

async function check(walk: Walk, view: string): Promise<void> {
  await settle(walk.page);
  walk.found.push(...(await audit(walk.page, view, walk.theme)));
}

async function walkTray(walk: Walk, prefix: string): Promise<void> {
  const items = walk.page.locator(".tray-item[data-tray-item]:not(.tray-more)");
  const count = await items.count();
  if (count === 0) return check(walk, prefix);
  for (let index = 0; index < count; index += 1) {
    const item = items.nth(index);
    const name = (await item.textContent())?.trim();
    await item.click();
    await check(walk, `${prefix} › ${name}`);
  }
}

async function closeMenu(page: Page): Promise<void> {
  await page.locator(".account-trigger").click();
  await page.getByRole("menu").waitFor({ state: "hidden" });
}

/** Opens a sheet or dialog with `open`, checks it, and closes it with Escape. */
async function checkDialog(walk: Walk, view: string, open: () => Promise<void>): Promise<void> {
  await open();
  await walk.page.locator("dialog[open]").first().waitFor();
  await check(walk, view);
  await walk.page.keyboard.press("Escape");
  await walk.page.locator("dialog[open]").waitFor({ state: "detached" });
}

async function walkPreview(walk: Walk, language: Language): Promise<void> {
  const { page } = walk;
  const texts = TEXTS[language];
  await check(walk, "landing");
  await page.locator(".signin-link").click();
  await check(walk, "landing, forgotten password");
  await page.reload();
  await page.locator(".signin-preview").waitFor();

  await enterWorkspace(page, language);

  const tabs = page.locator("[data-dock-tab]");
  for (let index = 0; index < (await tabs.count()); index += 1) {
    const tab = tabs.nth(index);
    const name = (await tab.getAttribute("data-dock-tab")) ?? String(index);
    await tab.click();
    await walkTray(walk, name);
  }

  await page.locator("[data-dock-tab=library]").click();
  await page.locator(".tray-item[data-tray-item]").first().click();
  await checkDialog(walk, "story sheet", () => page.locator(".today-hero").getByRole("button", { name: texts.story }).click());
  await page.locator("[data-dock-tab=explore]").click();
  await page.locator(".tray-item[data-tray-item]").first().click();
  await checkDialog(walk, "free set sheet", () => page.locator("article[data-set] .ui-link").first().click());
  await checkDialog(walk, "queue sheet", () => page.locator(".utility-queue").click());

  // Browse's facet popovers, the publisher's long list read screen by screen.
  await page.locator("[data-dock-tab=library]").click();
  const facets = page.locator(".facet-button");
  for (let index = 0; index < (await facets.count()); index += 1) {
    const facet = facets.nth(index);
    await facet.click();
    await page.locator(".facet-list").waitFor();
    await check(walk, `facet popover › ${await facet.getAttribute("data-facet")}`);
    await page.keyboard.press("Escape");
    await page.locator(".facet-list").waitFor({ state: "detached" });
  }

  // Top charts: a list of catalog cards whatever the day's stories are.
  await page.locator("[data-dock-tab=library]").click();
  await page.locator(".tray-item[data-tray-item]").nth(1).click();
  await page.locator(".catalog-card .card-name").first().click();
  await page.getByRole("dialog").first().waitFor();
  await check(walk, "item sheet");
  await page.locator(".item-sheet-details").click();
  await page.locator(".dock[data-face=crumb]").waitFor();
  // The tray under the dock lists the page's sections.
  await walkTray(walk, "item page");
  await page.locator(".dock-back").click();
  await page.locator(".dock[data-face=tabs]").waitFor();
  // Back may return to the sheet the page was opened from.
  if (await page.locator("dialog[open]").count()) await page.keyboard.press("Escape");
  await page.locator("dialog[open]").waitFor({ state: "detached" });

  await page.locator(".utility-search").click();
  await page.locator(".quick-search-input").waitFor();
  await check(walk, "quick search");
  await page.locator(".quick-search-input").fill("zzzz-no-such-tool");
  await page.locator(".quick-search-empty", { hasText: "zzzz-no-such-tool" }).waitFor();
  await check(walk, "quick search, no matches");
  await page.keyboard.press("Escape");
  await page.locator(".quick-search").waitFor({ state: "detached" });

  await page.locator(".account-trigger").click();
  await page.getByRole("menu").waitFor();
  await check(walk, "account menu");
  await checkDialog(walk, "sign-in dialog", () => page.getByRole("menuitem", { name: texts.signIn }).click());

  for (const area of [texts.dashboard, texts.developer, texts.support, texts.settings]) {
    await page.locator(".account-trigger").click();
    const entry = page.getByRole("menuitem", { name: area, exact: true });
    await page.getByRole("menu").waitFor();
    // The preview offers only the areas that work without an account.
    if ((await entry.count()) === 0) {
      await closeMenu(page);
      continue;
    }
    await entry.click();
    await walkTray(walk, area);
    await page.locator("[data-dock-close]").click();
  }
}

test.each([
  ["light", "en"],
  ["dark", "en"],
  ["light", "tr"],
  ["dark", "tr"],
] as const)("no serious or critical axe violation in any preview view (%s theme, %s)", async (theme, language) => {
  const walk: Walk = { page: await openLanding(session(), { viewport: { width: 1500, height: 980 }, theme, language }), theme, found: [] };
  try {
    await walkPreview(walk, language);
  } finally {
    await walk.page.close();
    mkdirSync("e2e/artifacts", { recursive: true });
    writeFileSync(`e2e/artifacts/axe-${theme}-${language}.txt`, walk.found.join("\n"));
  }
  expect(walk.found).toEqual([]);
}, 360_000);
