import "@testing-library/jest-dom/vitest";
import { cleanup, configure } from "@testing-library/react";
import { afterAll, afterEach, vi } from "vitest";
import { LanguageStore } from "./i18n/language";

// jsdom has no modal dialog facility; a minimal stand-in keeps the open attribute and the close event.
if (typeof HTMLDialogElement !== "undefined" && !HTMLDialogElement.prototype.showModal) {
  HTMLDialogElement.prototype.showModal = function showModal(this: HTMLDialogElement) {
    this.setAttribute("open", "");
  };
  HTMLDialogElement.prototype.close = function close(this: HTMLDialogElement) {
    if (!this.hasAttribute("open")) return;
    this.removeAttribute("open");
    this.dispatchEvent(new Event("close"));
  };
}

// A findBy query or waitFor settles as soon as its answer shows. Most answers come through several
// promise hops and a render of a whole page, which a loaded machine can take seconds over; the
// limit stays well below the test's own, so a missing answer still fails with the query's message.
configure({ asyncUtilTimeout: 10_000 });

// Unmount first, then reset the page-wide language, so no mounted component re-renders between tests.
afterEach(() => {
  cleanup();
  LanguageStore.setLanguage("en");
});

// jsdom has no layout: observers of element size never fire.
if (typeof globalThis.ResizeObserver === "undefined") {
  globalThis.ResizeObserver = class {
    observe() {}
    unobserve() {}
    disconnect() {}
  } as unknown as typeof ResizeObserver;
}

// Test files share a worker and its page one after another (`isolate: false` in vite.config.ts, which
// saves creating a DOM per file). Each file still starts as if alone: the application's modules are
// evaluated afresh, timers and globals are the real ones, storage is empty and the document is bare.
afterAll(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.unstubAllEnvs();
  localStorage.clear();
  sessionStorage.clear();
  const root = document.documentElement;
  for (const name of root.getAttributeNames()) root.removeAttribute(name);
  document.head.replaceChildren();
  document.body.replaceChildren();
  for (const name of document.body.getAttributeNames()) document.body.removeAttribute(name);
  document.title = "";
  vi.resetModules();
});
