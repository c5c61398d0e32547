import { afterAll, beforeAll } from "vitest";
import { build, preview, type PreviewServer } from "vite";
import { chromium, type Browser, type Page } from "playwright-core";

// The built page opened in an ordinary browser is the browser preview: catalog from the served
// file, site features refused. Debian's chromium drives it (QUV_CHROMIUM overrides the path).
const CHROMIUM = process.env.QUV_CHROMIUM ?? "/usr/bin/chromium";

export type PreviewSession = { server: PreviewServer; browser: Browser; url: string; close: () => Promise<void> };

export function closeServer(server: PreviewServer | undefined): Promise<void> {
  return new Promise<void>((resolve) => (server ? server.httpServer.close(() => resolve()) : resolve()));
}

/** Builds the page, serves dist/ on a free loopback port and starts a headless chromium. */
export async function startPreview(): Promise<PreviewSession> {
  await build({ logLevel: "warn" });
  const server = await preview({ preview: { host: "127.0.0.1", port: 0, strictPort: false }, logLevel: "warn" });
  const browser = await chromium.launch({
    executablePath: CHROMIUM,
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  });
  return {
    server,
    browser,
    url: server.resolvedUrls!.local[0],
    close: async () => {
      await browser.close();
      await closeServer(server);
    },
  };
}

/** Starts the preview before a file's tests and closes it after them; the answer gives the session once started. */
export function previewForFile(): () => PreviewSession {
  let session: PreviewSession | undefined;
  beforeAll(async () => {
    session = await startPreview();
  }, 90_000);
  afterAll(async () => {
    await session?.close();
  });
  return () => session!;
}

export type PageSettings = {
  viewport: { width: number; height: number };
  theme?: "light" | "dark";
  language?: "en" | "tr";
  /** More entries of the page's local storage, as a user's earlier choices left them. */
  storage?: Record<string, string>;
};

/**
 * A new page of the preview, with animations off, at the landing once its sign-in card shows. The landing
 * keeps its own theme; the workspace follows the system scheme until the user picks one, so both are set.
 */
export async function openLanding(session: PreviewSession, { viewport, theme = "light", language = "en", storage = {} }: PageSettings): Promise<Page> {
  const page = await session.browser.newPage({ viewport, reducedMotion: "reduce", colorScheme: theme });
  const stored = { ...storage, "quv-theme": theme, "quv.desktop.language": language };
  await page.addInitScript((entries) => {
    for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
  }, stored);
  await page.goto(session.url);
  await page.locator(".signin-preview").waitFor();
  return page;
}

/** Leaves the landing for the workspace without an account, as the preview offers. */
export async function enterWorkspace(page: Page, language: "en" | "tr" = "en"): Promise<void> {
  await page.getByRole("button", { name: language === "tr" ? "Hesapsız devam et" : "Continue without an account" }).click();
  await page.locator(".account-trigger").waitFor();
  await page.locator(".catalog-card").first().waitFor();
}
