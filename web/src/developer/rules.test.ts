import { afterEach, describe, expect, test } from "vitest";
import { LanguageStore } from "../i18n/language";
import { addTag, earningsPerSale, formatSize, netCredits, parseRepo, pathMessage, slugFromTitle, slugMessage, tagFromText, validPrice } from "./rules";
import { scanSecrets } from "./secrets";

afterEach(() => {
  window.localStorage.clear();
  LanguageStore.reloadForTests();
});

describe("slugs", () => {
  test.each([
    ["Çözüm Ustası!", "cozum-ustasi"],
    ["  Code   review__checklist -- v2 ", "code-review-checklist-v2"],
    ["İstanbul Işık", "istanbul-isik"],
    ["ﬁle ＡＢＣ", "file-abc"],
    ["!!!", ""],
    ["a".repeat(39) + " b c", "a".repeat(39)],
  ])("%j gives %j", (title, slug) => {
    expect(slugFromTitle(title)).toBe(slug);
  });

  test("a 70-character title gives at most 40 characters without a trailing dash", () => {
    const slug = slugFromTitle("word ".repeat(14));
    expect(slug.length).toBeLessThanOrEqual(40);
    expect(slug).toMatch(/^[a-z0-9]+(-[a-z0-9]+)*$/);
  });

  test.each([
    ["", "Required."],
    ["ab", "At least 3 characters."],
    ["a".repeat(41), "At most 40 characters."],
    ["Abc", "Lowercase letters, digits and dashes only."],
    ["-abc", "No dash at the start, the end or twice in a row."],
    ["ab--c", "No dash at the start, the end or twice in a row."],
    ["abc-1", null],
  ])("slug %j: %j", (slug, message) => {
    expect(slugMessage(slug)).toBe(message);
  });
});

describe("tags", () => {
  test("typed text becomes a dashed, lower-cased tag of at most 24 characters", () => {
    expect(tagFromText("  Kod İnceleme  ")).toBe("kod-inceleme");
    expect(tagFromText("Git Flow")).toBe("git-flow");
    expect(tagFromText("x".repeat(30))).toHaveLength(24);
  });

  test("empty, repeated and ninth tags are not added", () => {
    const eight = ["a", "b", "c", "d", "e", "f", "g", "h"];
    expect(addTag(["git"], " ")).toEqual(["git"]);
    expect(addTag(["git"], " Git ")).toEqual(["git"]);
    // Turkish rules: a capital I lower-cases to a dotless ı.
    expect(addTag([], "GIT")).toEqual(["gıt"]);
    expect(addTag(eight, "i")).toEqual(eight);
    expect(addTag([], "Review")).toEqual(["review"]);
  });
});

describe("repositories", () => {
  test.each([
    ["Owner/Name", "owner/name"],
    ["https://github.com/Owner/my.repo.git/", "owner/my.repo"],
    ["  owner/name/  ", "owner/name"],
    ["https://gitlab.com/owner/name", null],
    ["owner/name/tree/main", null],
    ["owner", null],
    [`${"o".repeat(40)}/name`, null],
  ])("%j parses as %j", (text, repo) => {
    expect(parseRepo(text)).toBe(repo);
  });
});

describe("paths of extra files", () => {
  test.each([
    ["", "Path is empty."],
    ["docs/a b.md", "Use letters, digits, “.”, “-”, “_” and “/” only."],
    ["/abs.md", "Use letters, digits, “.”, “-”, “_” and “/” only."],
    [`${"a".repeat(161)}`, "Use letters, digits, “.”, “-”, “_” and “/” only."],
    ["docs/con.txt", "Reserved or dotted name."],
    ["LPT9", "Reserved or dotted name."],
    ["notes./x.md", "Reserved or dotted name."],
    ["a/../b.md", "Reserved or dotted name."],
    ["skill.MD", "SKILL.md is the Instructions editor."],
    ["docs/SKILL.md", null],
    ["docs/console.txt", null],
  ])("%j: %j", (path, message) => {
    expect(pathMessage(path)).toBe(message);
  });
});

describe("money and sizes", () => {
  test.each([
    [30, 30, "$0.60"],
    [70, 69, "$1.38"],
    [100, 99, "$1.98"],
    [10, 10, "$0.20"],
  ])("a %i-credit sale nets %i credits, %s", (price, net, dollars) => {
    expect(netCredits(price)).toBe(net);
    expect(earningsPerSale(price)).toBe(dollars);
  });

  test.each([
    [10, true],
    [100, true],
    [0, false],
    [25, false],
    [110, false],
    [30.5, false],
  ])("price %d valid: %s", (price, valid) => {
    expect(validPrice(price)).toBe(valid);
  });

  test.each([
    [0, "0 KB"],
    [1000, "1 KB"],
    [1550, "1.6 KB"],
    [400_000, "400 KB"],
  ])("%i bytes show as %s", (bytes, text) => {
    expect(formatSize(bytes)).toBe(text);
  });
});

describe("secret scan", () => {
  // Key-shaped strings are put together here so that no whole key sits in the source.
  const repeat = (part: string, times: number) => part.repeat(times);
  const aws = ["AK", "IA", repeat("Q7", 8)].join("");
  const github = ["gh", "p_", repeat("a1", 18)].join("");
  const fineGrained = ["github", "_pat_", repeat("Ab_9", 16)].join("");
  const ai = ["s", "k-", "proj-", repeat("x9", 20)].join("");
  const slack = ["xo", "xb-", repeat("12-", 8)].join("");
  const pem = ["-----BEGIN ", "OPENSSH ", "PRIVATE KEY-----"].join("");

  test.each([
    ["an AWS access key id", aws, "AWS access key · notes.md"],
    ["a classic GitHub token", github, "GitHub token · notes.md"],
    ["a fine-grained GitHub token", fineGrained, "GitHub token · notes.md"],
    ["an AI provider key", ai, "AI API key · notes.md"],
    ["a Slack token", slack, "Slack token · notes.md"],
    ["a private key block", pem, "Private key · notes.md"],
    ["a right-to-left override", "abc\u202Edef", "Invisible direction or tag character · notes.md"],
    ["a tag character", `x${String.fromCodePoint(0xe0041)}`, "Invisible direction or tag character · notes.md"],
  ])("finds %s", (_name, content, text) => {
    expect(scanSecrets([{ path: "notes.md", content: `before ${content} after` }]).map((finding) => finding.text)).toEqual([text]);
  });

  test.each([
    ["a key id inside a longer word", `X${aws}`],
    ["a key id one character short", aws.slice(0, -1)],
    ["a short AI-looking string", "sk-not-a-key"],
    ["plain prose", "Never paste keys here."],
  ])("ignores %s", (_name, content) => {
    expect(scanSecrets([{ path: "a.md", content }])).toEqual([]);
  });

  test("SKILL.md comes first, an empty path shows as ?, and Turkish labels follow the language", () => {
    LanguageStore.setLanguage("tr");
    expect(
      scanSecrets([
        { path: "SKILL.md", content: aws },
        { path: "", content: slack },
      ]).map((finding) => finding.text),
    ).toEqual(["AWS erişim anahtarı · SKILL.md", "Slack belirteci · ?"]);
  });
});
