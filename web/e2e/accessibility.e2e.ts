import { afterAll, beforeAll, expect, test } from "vitest";
import type { Page } from "playwright-core";
import { createRequire } from "node:module";
import { mkdirSync, writeFileSync } from "node:fs";
import { startPreview, type PreviewSession } from "./previewSession";

// axe-core over every view the browser preview can show: the landing, each tab and sub-tab, the
// areas, the item sheet and page, the quick search and the account menu. Colour contrast needs real layout and
// paint, which is why this runs here and not in jsdom.
const AXE_SCRIPT = createRequire(import.meta.url).resolve("axe-core/axe.min.js");
const WCAG_AA = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"];
const BLOCKING = new Set(["serious", "critical"]);

type Language = "en" | "tr";
type Theme = "light" | "dark";

const TEXTS: Record<Language, { preview: string; dashboard: string; developer: string; support: string; settings: string }> = {
  en: { preview: "Continue without an account", dashboard: "Dashboard", developer: "Developer portal", support: "Help & support", settings: "Settings" },
  tr: { preview: "Hesapsız devam et", dashboard: "Panel", developer: "Geliştirici portalı", support: "Yardım ve destek", settings: "Ayarlar" },
};

let session: PreviewSession;

beforeAll(async () => {
  session = await startPreview();
}, 90_000);

afterAll(async () => {
  await session?.close();
});

/** The serious and critical violations on the page as it is now, one line per rule and element. */
async function audit(page: Page, view: string): Promise<string[]> {
  if (!(await page.evaluate(() => "axe" in window))) await page.addScriptTag({ path: AXE_SCRIPT });
  const violations = await page.evaluate(async (tags) => {
    const axe = (window as unknown as { axe: { run: (context: Document, options: object) => Promise<{ violations: { id: string; impact: string | null; nodes: { target: unknown[]; failureSummary?: string }[] }[] }> } }).axe;
    const result = await axe.run(document, { runOnly: { type: "tag", values: tags }, resultTypes: ["violations"] });
    return result.violations.map((violation) => ({
      id: violation.id,
      impact: violation.impact,
      nodes: violation.nodes.map((node) => `${JSON.stringify(node.target)} ${(node.failureSummary ?? "").replace(/\s+/g, " ").slice(0, 240)}`),
    }));
  }, WCAG_AA);
  return violations.filter((violation) => BLOCKING.has(violation.impact ?? "")).flatMap((violation) => violation.nodes.map((node) => `${view}: ${violation.id} ${node}`));
}

/** Lets loads and entrance animations finish so contrast is measured on the settled colours. */
async function settle(page: Page): Promise<void> {
  await page.waitForFunction(() => Array.from(document.querySelectorAll("[data-stale]")).every((element) => !element.checkVisibility()));
  await page.waitForTimeout(350);
}

async function openPage(theme: Theme, language: Language): Promise<Page> {
  const page = await session.browser.newPage({ viewport: { width: 1500, height: 980 }, reducedMotion: "reduce" });
  await page.addInitScript(
    ([chosenTheme, chosenLanguage]) => {
      localStorage.setItem("quv-theme", chosenTheme);
      localStorage.setItem("quv.desktop.language", chosenLanguage);
    },
    [theme, language],
  );
  await page.goto(session.url);
  await page.locator(".signin-preview").waitFor();
  expect(await page.getAttribute("html", "data-theme")).toBe(theme);
  return page;
}

async function walkTray(page: Page, prefix: string, found: string[]): Promise<void> {
  const items = page.locator(".tray-item[data-tray-item]:not(.tray-more)");
  const count = await items.count();
  if (count === 0) {
    await settle(page);
    found.push(...(await audit(page, prefix)));
    return;
  }
  for (let index = 0; index < count; index += 1) {
    const item = items.nth(index);
    const name = (await item.textContent())?.trim();
    await item.click();
    await settle(page);
    found.push(...(await audit(page, `${prefix} › ${name}`)));
  }
}

async function closeMenu(page: Page): Promise<void> {
  await page.locator(".account-trigger").click();
  await page.getByRole("menu").waitFor({ state: "hidden" });
}

async function walkPreview(theme: Theme, language: Language, found: string[]): Promise<void> {
  const texts = TEXTS[language];
  const page = await openPage(theme, language);
  try {
    await settle(page);
    found.push(...(await audit(page, "landing")));

    await page.getByRole("button", { name: texts.preview }).click();
    await page.locator(".account-trigger").waitFor();
    await page.locator(".catalog-card").first().waitFor();

    const tabs = page.locator("[data-dock-tab]");
    for (let index = 0; index < (await tabs.count()); index += 1) {
      const tab = tabs.nth(index);
      const name = (await tab.getAttribute("data-dock-tab")) ?? String(index);
      await tab.click();
      await walkTray(page, name, found);
    }

    // Top charts: a list of catalog cards whatever the day's stories are.
    await page.locator("[data-dock-tab=library]").click();
    await page.locator(".tray-item[data-tray-item]").nth(1).click();
    await page.locator(".catalog-card .card-name").first().click();
    await page.getByRole("dialog").first().waitFor();
    await settle(page);
    found.push(...(await audit(page, "item sheet")));
    await page.locator(".item-sheet-details").click();
    await page.locator(".dock[data-face=crumb]").waitFor();
    await settle(page);
    found.push(...(await audit(page, "item page")));
    await page.locator(".dock-back").click();
    await page.locator(".dock[data-face=tabs]").waitFor();
    // Back may return to the sheet the page was opened from.
    if (await page.locator("dialog[open]").count()) await page.keyboard.press("Escape");
    await page.locator("dialog[open]").waitFor({ state: "detached" });

    await page.locator(".utility-search").click();
    await page.locator(".quick-search-input").waitFor();
    await settle(page);
    found.push(...(await audit(page, "quick search")));
    await page.locator(".quick-search-input").fill("zzzz-no-such-tool");
    await page.waitForTimeout(400);
    found.push(...(await audit(page, "quick search, no matches")));
    await page.keyboard.press("Escape");
    await page.locator(".quick-search").waitFor({ state: "detached" });

    await page.locator(".account-trigger").click();
    await page.getByRole("menu").waitFor();
    await settle(page);
    found.push(...(await audit(page, "account menu")));
    await closeMenu(page);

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
      await walkTray(page, area, found);
      await page.locator("[data-dock-close]").click();
    }
  } finally {
    await page.close();
  }
}

test.each([
  ["light", "en"],
  ["dark", "en"],
  ["light", "tr"],
  ["dark", "tr"],
] as const)("no serious or critical axe violation in any preview view (%s theme, %s)", async (theme, language) => {
  const found: string[] = [];
  try {
    await walkPreview(theme, language, found);
  } finally {
    mkdirSync("e2e/artifacts", { recursive: true });
    writeFileSync(`e2e/artifacts/axe-${theme}-${language}.txt`, found.join("\n"));
  }
  expect(found).toEqual([]);
}, 180_000);
