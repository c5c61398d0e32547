import "@testing-library/jest-dom/vitest";
import { cleanup, configure } from "@testing-library/react";
import { afterEach } from "vitest";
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
