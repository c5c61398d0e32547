import { describe, expect, test, vi } from "vitest";
import { LanguageStore } from "../i18n/language";
import { bridgeFromHandler, detectHost, HOST_EVENT } from "../bridge/bridge";
import { checkDocumentLink, createHostApi, createPreviewApi, readUnheardInstalls } from "./api";
import { unheardInstalls, unreadableInstall } from "../test/host-answers/install";
import { BrowserPreview } from "./preview";


function fakeHandler(reply: (message: { name: string; args: Record<string, unknown> }) => unknown) {
  return { postMessage: vi.fn(async (message: unknown) => reply(message as { name: string; args: Record<string, unknown> })) };
}

describe("bridge", () => {
  test("unwraps ok replies and rejects with the error unchanged", async () => {
    const siteError = { kind: "validation", code: "email", field: "email" };
    const handler = fakeHandler(({ name }) =>
      name === "good" ? { ok: true, value: { n: 1 } } : name === "site" ? { ok: false, error: siteError } : { ok: false, error: "Catalog entry was not found." },
    );
    const bridge = bridgeFromHandler(handler);
    await expect(bridge.invoke("good", { a: 1 })).resolves.toEqual({ n: 1 });
    expect(handler.postMessage).toHaveBeenCalledWith({ name: "good", args: { a: 1 } });
    await bridge.invoke("good", { a: 1 }, "t1");
    expect(handler.postMessage).toHaveBeenLastCalledWith({ name: "good", args: { a: 1 }, ticket: "t1" });
    await expect(bridge.invoke("site")).rejects.toBe(siteError);
    await expect(bridge.invoke("local")).rejects.toBe("Catalog entry was not found.");
  });

  test("a reply without the envelope is refused", async () => {
    const bridge = bridgeFromHandler(fakeHandler(() => undefined));
    await expect(bridge.invoke("x")).rejects.toBe("The desktop host sent an answer the app could not read.");
  });

  test("events are delivered by name until unlistened", async () => {
    const target = new EventTarget();
    const bridge = bridgeFromHandler(fakeHandler(() => ({ ok: true })), target);
    const seen: unknown[] = [];
    const stop = await bridge.listen("install-progress", (payload) => seen.push(payload));
    const send = (event: string, payload: unknown) => target.dispatchEvent(new CustomEvent(HOST_EVENT, { detail: { event, payload } }));
    send("install-progress", { stage: "download" });
    send("site-session", { signedIn: false });
    stop();
    send("install-progress", { stage: "done" });
    expect(seen).toEqual([{ stage: "download" }]);
  });

  test("the host is detected by its message handler", () => {
    expect(detectHost(window)).toBeNull();
    const fake = { webkit: { messageHandlers: { quv: { postMessage: () => undefined } } } } as unknown as Window;
    expect(detectHost(fake)).not.toBeNull();
  });
});

describe("openDocument link check", () => {
  test.each(["http://example.com/a", "https://user@example.com/", "https://u:p@example.com/", "not a url", "javascript:alert(1)"])(
    "refuses %s",
    (url) => {
      expect(() => checkDocumentLink(url)).toThrow();
      try {
        checkDocumentLink(url);
      } catch (error) {
        expect(error).toBe("Invalid source link.");
      }
    },
  );

  test("passes the normalised link", () => {
    expect(checkDocumentLink("https://Example.com")).toBe("https://example.com/");
  });

  test("a refused link invokes nothing", async () => {
    const invoke = vi.fn();
    const api = createHostApi({ invoke, listen: vi.fn() });
    LanguageStore.setLanguage("tr");
    await expect(api.openDocument("http://example.com")).rejects.toBe("Geçersiz kaynak bağlantısı.");
    expect(invoke).not.toHaveBeenCalled();
  });
});

describe("host command mapping", () => {
  const invoke = vi.fn(async () => null);
  const api = createHostApi({ invoke, listen: vi.fn(async () => () => {}) });
  test.each([
    [() => api.overview(), "overview", {}],
    [() => api.query({ search: "x" } as never), "query_catalog", { query: { search: "x" } }],
    [() => api.item("a"), "get_item", { id: "a" }],
    [() => api.resolveItem({ id: "a" } as never), "resolve_catalog_item", { id: "a" }],
    [() => api.install("a", "claude", "t1"), "install_item", { id: "a", agentId: "claude" }, "t1"],
    [() => api.unheardInstallTaken("t1"), "window_unheard_install_taken", { ticket: "t1" }],
    [() => api.remove("r"), "remove_item", { id: "r" }],
    [() => api.setEnabled("r", false), "set_install_enabled", { id: "r", enabled: false }],
    [() => api.favorite("a"), "toggle_favorite", { id: "a" }],
    [() => api.source("a", "files"), "source_read", { id: "a", section: "files", path: "", revision: "", page: 1, refresh: false }],
    [() => api.openSite("home"), "open_source", { id: "website" }],
    [() => api.openSite("kutuphane"), "open_source", { id: "website:kutuphane" }],
    [() => api.window("maximize"), "window_toggle_maximize", {}],
    [() => api.communityComments(null), "read_community_comments", { topic: null }],
    [() => api.appUpdate.setAuto(true), "app_update_set_auto", { enabled: true }],
  ] as [() => Promise<unknown>, string, Record<string, unknown>, string?][])("%#: %s", async (run, name, args, ticket) => {
    invoke.mockClear();
    await run();
    expect(invoke).toHaveBeenCalledWith(...(ticket === undefined ? [name, args] : [name, args, ticket]));
  });
});

describe("preview api", () => {
  const fetcher = async () => ({ ok: true, status: 200, json: async () => ({ items: [] }) });
  const api = createPreviewApi(new BrowserPreview(fetcher, []));
  test("machine commands fail, progress gives a harmless stop", async () => {
    await expect(api.install("a", "claude")).rejects.toBe("This needs the desktop app.");
    await expect(api.openFolder("app")).rejects.toBeTruthy();
    const stop = await api.onProgress(() => {});
    expect(() => stop()).not.toThrow();
  });

  test("documents open in a new tab without opener", async () => {
    const open = vi.spyOn(window, "open").mockReturnValue(null);
    await api.openDocument("https://example.com/x");
    expect(open).toHaveBeenCalledWith("https://example.com/x", "_blank", "noopener,noreferrer");
    open.mockRestore();
  });
});

describe("the installs a page started again did not hear the end of", () => {
  test("are read as the window hands them over, each under the ticket its page gave the call", () => {
    expect(readUnheardInstalls(unheardInstalls).map(({ ticket, answer }) => [ticket, answer?.ok, answer?.ok === false ? answer.error : answer?.value?.agentId])).toEqual([
      ["6f0c2a1e-8d4b-4e57-9b1a-3c5d7e9f1a20", false, unreadableInstall],
      ["b3e1d9c7-2a4f-4b6e-8c0d-5f7a9b1c3e42", true, "claude"],
      ["0d9e8f7a-6b5c-4d3e-a2f1-0e9d8c7b6a53", undefined, undefined],
    ]);
  });

  test.each([
    ["no list", { installs: [] }, 0],
    ["an entry without a ticket", [{ answer: { ok: false, error: "x" } }], 0],
    ["an empty ticket", [{ ticket: "" }], 0],
    ["a ticket of another kind", [{ ticket: 3 }], 0],
    ["an answer of another kind", [{ ticket: "t1", answer: "done" }], 0],
    ["an install answered without its record", [{ ticket: "t1", answer: { ok: true } }], 0],
    ["null among the entries", [null, { ticket: "t1" }], 1],
  ])("leave out %s", (_, value, count) => {
    expect(readUnheardInstalls(value)).toHaveLength(count);
  });
});
