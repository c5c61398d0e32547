import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";

// Every package goes into the preloaded UI runtime, so the bundler's interop helpers live in that one
// script and the lazy source pages need no helper file of their own.
const RUNTIME = /\/node_modules\//;

export default defineConfig({
  plugins: [react()],
  base: "./",
  // The editorial summaries are shared with the back end and live in the repository's data folder.
  server: { port: 1428, strictPort: true, fs: { allow: [".", "../data"] } },
  build: {
    outDir: "dist",
    assetsDir: "assets",
    sourcemap: false,
    rollupOptions: {
      output: {
        entryFileNames: "assets/main-[hash].js",
        chunkFileNames: (chunk) =>
          chunk.facadeModuleId?.includes("/src/source-detail/") ? "assets/source-detail-[hash].js" : "assets/[name]-[hash].js",
        assetFileNames: (asset) =>
          asset.names?.some((name) => name.endsWith(".css")) ? "assets/main-[hash][extname]" : "assets/[name]-[hash][extname]",
        codeSplitting: { groups: [{ name: "runtime", test: RUNTIME }] },
      },
    },
  },
  test: {
    environment: "jsdom",
    globals: true,
    setupFiles: ["./src/test-setup.ts"],
    // One page per worker instead of one per file: creating the DOM took over half of the run. The
    // set-up file gives every file fresh modules, real timers and globals, and a bare page.
    isolate: false,
    // Style sheets stay unapplied in tests; a sheet read as text ("?raw") keeps its text.
    css: { include: [/\.css\?raw$/] },
    // Typing through user-event is slow on a loaded machine; the suites assert no timings.
    testTimeout: 20_000,
  },
});
