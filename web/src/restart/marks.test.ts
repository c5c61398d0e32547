import { describe, expect, it } from "vitest";
import { takeRestartMarks } from "./marks";

function windowAt(address: string) {
  const replaced: string[] = [];
  const win = { location: { href: address }, history: { state: null, replaceState: (_: unknown, __: string, url: string) => replaced.push(url) } };
  return { win: win as unknown as Window, replaced };
}

describe("the marks of a page the window started again", () => {
  it.each([
    ["app://localhost/index.html?restarted", true, 0, "/index.html"],
    ["app://localhost/index.html?restarted&x=1#top", true, 0, "/index.html?x=1#top"],
    ["app://localhost/index.html?restarted&closing=2", true, 2, "/index.html"],
    ["app://localhost/index.html?restarted&closing=-1&x=1", true, 0, "/index.html?x=1"],
    ["app://localhost/index.html?restarted&closing=many", true, 0, "/index.html"],
    ["app://localhost/index.html?closing=2", false, 0, null],
    ["app://localhost/index.html", false, 0, null],
  ])("%s is marked %s, with a close waiting for %i installs, and leaves the marks behind", (address, restarted, closingInstalls, left) => {
    const { win, replaced } = windowAt(address);
    expect(takeRestartMarks(win)).toEqual({ restarted, closingInstalls });
    expect(replaced).toEqual(left === null ? [] : [left]);
  });
});
