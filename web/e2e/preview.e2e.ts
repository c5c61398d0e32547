import { afterAll, beforeAll, expect, test } from "vitest";
import { preview } from "vite";
import type { Page } from "playwright-core";
import csp from "../content-security-policy.txt?raw";
import { readdirSync } from "node:fs";
import { closeServer, startPreview, type PreviewSession } from "./previewSession";

let session: PreviewSession;
let page: Page;
const catalogRequests: number[] = [];
const errors: string[] = [];

beforeAll(async () => {
  session = await startPreview();
  page = await session.browser.newPage({ viewport: { width: 1500, height: 980 } });
  page.on("pageerror", (error) => errors.push(error.message));
  page.on("response", (response) => {
    if (response.url().endsWith("/preview-catalog.json")) catalogRequests.push(response.status());
  });
  await page.goto(session.url);
}, 60_000);

afterAll(async () => {
  await session?.close();
});

test("the build is the embedded file set: 21 files, entry index.html", () => {
  const root = ["index.html", "theme-boot.js", "app-icon.svg", "app-icon.png", "preview-catalog.json", "assets"];
  expect(readdirSync("dist").sort()).toEqual([...root].sort());
  const assets = readdirSync("dist/assets");
  const scripts = assets.filter((name) => name.endsWith(".js")).map((name) => name.replace(/-[\w-]{8}\.js$/, ""));
  expect(scripts.sort()).toEqual(["main", "runtime", "source-detail"]);
  expect(assets.filter((name) => name.endsWith(".css"))).toHaveLength(1);
  expect(assets.filter((name) => /\.woff2?$/.test(name))).toHaveLength(12);
});

test("the landing shows the sign-in card and refuses site sign-in", async () => {
  await page.getByRole("heading", { name: "Welcome back" }).waitFor();
  expect(await page.getAttribute("html", "data-theme")).toMatch(/^(light|dark)$/);
  await page.getByLabel("Email", { exact: true }).fill("ada@example.com");
  await page.getByLabel("Password", { exact: true }).fill("anything");
  await page.locator('button[type="submit"]').click();
  await expect.poll(() => page.getByRole("alert").first().textContent()).toBe("Available in the desktop app.");
});

test("switching to Turkish changes the texts without reload", async () => {
  await page.getByRole("button", { name: "EN, Language: English. Switch to Turkish" }).click();
  await page.getByRole("heading", { name: "Tekrar hoş geldin" }).waitFor();
  expect(await page.getAttribute("html", "lang")).toBe("tr");
  await page.getByRole("button", { name: "TR, Dil: Türkçe. İngilizceye geç" }).click();
});

test("the local preview loads the served catalog into the workspace", async () => {
  await page.getByRole("button", { name: "Continue without an account" }).click();
  await page.getByRole("button", { name: "Account menu, Local preview" }).waitFor();
  await page.getByRole("heading", { name: "Browse", level: 1 }).waitFor();
  expect(catalogRequests).toEqual([200]);
  expect(await page.getByText("The workspace could not load.").count()).toBe(0);
  await page.getByRole("button", { name: "Switch to dark theme" }).click();
  await expect.poll(() => page.getAttribute("html", "data-theme")).toBe("dark");
  expect(await page.evaluate(() => localStorage.getItem("quv-theme"))).toBe("dark");
  await page.screenshot({ path: "e2e/artifacts/preview-workspace.png" });
  expect(errors).toEqual([]);
});

test("under the desktop page's content security policy the page runs with no inline code blocked", async () => {
  const strict = await preview({ preview: { host: "127.0.0.1", port: 0, strictPort: false, headers: { "Content-Security-Policy": csp } }, logLevel: "warn" });
  const guarded = await session.browser.newPage();
  try {
    await guarded.addInitScript(() => {
      const seen: string[] = [];
      (window as unknown as { violations: string[] }).violations = seen;
      document.addEventListener("securitypolicyviolation", (event) => seen.push(`${event.effectiveDirective} ${event.blockedURI}`));
    });
    await guarded.goto(strict.resolvedUrls!.local[0]);
    await guarded.getByRole("heading", { name: "Welcome back" }).waitFor();
    const violations = await guarded.evaluate(() => (window as unknown as { violations: string[] }).violations);
    // Only the preview's own catalog request is refused: inside the host the catalog comes through the bridge.
    expect(violations.every((line) => line.startsWith("connect-src") && line.endsWith("/preview-catalog.json"))).toBe(true);
  } finally {
    await guarded.close();
    await closeServer(strict);
  }
});
