import { describe, expect, test, vi } from "vitest";
import { LanguageStore } from "../i18n/language";
import { createSiteLayer } from "./call";
import { codeText, errorText, fieldErrors, retryMinutes, SiteFailure, toSiteError, type SiteError } from "./errors";


test.each([
  [1, 1],
  [60, 1],
  [61, 2],
  [0, 1],
])("retryMinutes(%d) = %d", (seconds, minutes) => {
  expect(retryMinutes(seconds)).toBe(minutes);
});

describe("error texts", () => {
  test.each<[SiteError, string, string]>([
    [{ kind: "rateLimited", retryAfter: 125 }, "Too many attempts. Try again in 3 min.", "Çok fazla deneme. 3 dk sonra tekrar dene."],
    [{ kind: "notFound", code: "repo-yok" }, "That GitHub repository was not found.", "Bu GitHub reposu bulunamadı."],
    [{ kind: "notFound", code: "x" }, "It is no longer there.", "Artık mevcut değil."],
    [{ kind: "unavailable", code: "gecici" }, "quvskills.com is taking a short break. Try again later.", "quvskills.com kısa bir ara verdi. Biraz sonra dene."],
    [{ kind: "conflict", code: "raf-dolu" }, "Your shelf is full (200 skills).", "Rafın dolu (200 skill)."],
    [{ kind: "forbidden" }, "Check what you entered.", "Girdiğin bilgileri kontrol et."],
    [{ kind: "validation", code: "toString" }, "Check what you entered.", "Girdiğin bilgileri kontrol et."],
    [{ kind: "desktopOnly" }, "Available in the desktop app.", "Masaüstü uygulamasında kullanılabilir."],
    [{ kind: "wrongCredentials" }, "Email or password is wrong.", "E-posta ya da şifre yanlış."],
  ])("%o", (error, english, turkish) => {
    expect(errorText(error)).toBe(english);
    LanguageStore.setLanguage("tr");
    expect(errorText(error)).toBe(turkish);
  });

  test("codeText of the two checkout codes is the same text", () => {
    expect(codeText("odeme-hazir-degil")).toBe(codeText("odeme-baslamadi"));
  });
});

describe("toSiteError", () => {
  test.each<[unknown, SiteError]>([
    ["boom", { kind: "internal", code: "unknown", message: "boom" }],
    [new Error("bad"), { kind: "internal", code: "unknown", message: "bad" }],
    [{ kind: "nope" }, { kind: "internal", code: "unknown", message: "[object Object]" }],
    [{ kind: "offline" }, { kind: "offline" }],
  ])("%o", (value, expected) => {
    expect(toSiteError(value)).toEqual(expected);
  });

  test("a SiteFailure gives its error and carries its text", () => {
    const failure = new SiteFailure({ kind: "timeout" });
    expect(toSiteError(failure)).toEqual({ kind: "timeout" });
    expect(failure.name).toBe("SiteFailure");
    expect(failure.message).toBe("quvskills.com did not answer in time.");
  });
});

describe("fieldErrors", () => {
  test("the first dotted segment names the field", () => {
    expect(fieldErrors({ kind: "validation", field: "images.3", code: "image-format" })).toEqual({
      images: "Images must be PNG, JPEG or WebP.",
    });
  });
  test.each<[SiteError | null, Record<string, string>]>([
    [{ kind: "wrongCredentials" }, { password: "Email or password is wrong." }],
    [{ kind: "conflict", field: "email", code: "kayitli" }, { email: "This email is already registered. Sign in instead." }],
    [{ kind: "validation" }, {}],
    [{ kind: "offline", field: "email" }, {}],
    [null, {}],
  ])("%o", (error, expected) => {
    expect(fieldErrors(error)).toEqual(expected);
  });
});

describe("siteCall", () => {
  test("without the host every call fails as desktopOnly and events never arrive", async () => {
    const layer = createSiteLayer(null);
    expect(layer.siteMode).toBe("unavailable");
    await expect(layer.siteCall("site_me")).rejects.toMatchObject({ name: "SiteFailure", error: { kind: "desktopOnly" } });
    const stop = layer.onSiteSession(() => {
      throw new Error("never");
    });
    stop();
  });

  test("in the host, missing arguments go as null and failures become SiteFailure", async () => {
    const invoke = vi.fn(async (name: string) => {
      if (name === "bad") throw { kind: "validation", code: "email", field: "email" };
      if (name === "broken") throw "text failure";
      return { ok: 1 };
    });
    const layer = createSiteLayer({ invoke, listen: vi.fn(async () => () => {}) });
    expect(layer.siteMode).toBe("native");
    await expect(layer.siteCall("good", { q: undefined, agent: "x" })).resolves.toEqual({ ok: 1 });
    expect(invoke).toHaveBeenCalledWith("good", { q: null, agent: "x" });
    await expect(layer.siteCall("bad")).rejects.toMatchObject({ error: { kind: "validation", field: "email" } });
    await expect(layer.siteCall("broken")).rejects.toMatchObject({ error: { kind: "internal", code: "unknown", message: "text failure" } });
  });

  test("unsubscribing before the listen answer still stops the listener", async () => {
    const unlisten = vi.fn();
    const layer = createSiteLayer({ invoke: vi.fn(), listen: vi.fn(async () => unlisten) });
    const stop = layer.onSiteFlow(() => {});
    stop();
    await Promise.resolve();
    await Promise.resolve();
    expect(unlisten).toHaveBeenCalled();
  });
});
