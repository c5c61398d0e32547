import { build, preview, type PreviewServer } from "vite";
import { chromium, type Browser } from "playwright-core";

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
