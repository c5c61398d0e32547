import { describe, expect, it } from "vitest";
import { notificationRoute } from "./route";

describe("notification routes", () => {
  it.each<[string, string | null, unknown]>([
    ["yanit", "/k/lint-fast", { kind: "item", id: "quv-live:lint-fast" }],
    ["yanit", "https://quvskills.com/k/lint-fast/", { kind: "item", id: "quv-live:lint-fast" }],
    ["yanit", "k/lint%20fast", { kind: "page", path: "k/lint%20fast" }],
    ["yanit", "https://evil.example/k/lint", { kind: "none" }],
    ["yanit", "http://quvskills.com/k/lint", { kind: "none" }],
    ["yanit", "javascript:alert(1)", { kind: "none" }],
    ["yanit", "   ", { kind: "none" }],
    ["yanit", null, { kind: "none" }],
    ["duyuru", "/k/lint", { kind: "none" }],
    ["satis", "/urun/lint-pro", { kind: "developer" }],
    ["yanit", "/urun/lint-pro", { kind: "page", path: "urun/lint-pro" }],
    ["inceleme", "/product.html?id=9", { kind: "developer" }],
    ["yanit", "/skill?id=lint", { kind: "item", id: "quv-live:lint" }],
    ["takip", "https://www.quvskills.com/u/ada_l", { kind: "profile", key: "ada_l" }],
    ["takip", "/u/a", { kind: "page", path: "u/a" }],
    ["jeton", "/profile", { kind: "account" }],
    ["takip", "/profil.html?id=ada", { kind: "profile", key: "ada" }],
    ["mesaj", "/panel#messages", { kind: "messages", user: null }],
    ["mesaj", "/panel?to=u42", { kind: "messages", user: "u42" }],
    ["satis", "/panel#products", { kind: "developer" }],
    ["kredi", "/panel", { kind: "account" }],
    ["inceleme", "/studio", { kind: "developer" }],
    ["topluluk", "/c/rust?topic=t1", { kind: "community", route: { kind: "community", slug: "rust", tab: "topics", topic: "t1" } }],
    ["topluluk-rozet", "/c/rust?rozet=canli", { kind: "community", route: { kind: "community", slug: "rust", tab: "about" } }],
    ["yanit", "/community?topic=abc", { kind: "community", route: { kind: "forum-topic", id: "abc" } }],
    ["topluluk", "/c/bad%20slug", { kind: "page", path: "c/bad%20slug" }],
    ["destek", "/c/destek?kayit=0f8fad5b-d9cb-469f-a165-70867728950e", { kind: "support", ticket: "0f8fad5b-d9cb-469f-a165-70867728950e" }],
    ["destek", "/c/x#destek", { kind: "support", ticket: null }],
    ["plan", "/pricing?p=max#top", { kind: "page", path: "pricing?p=max#top" }],
  ])("%s %s", (kind, link, route) => {
    expect(notificationRoute(kind, link)).toEqual(route);
  });
});
