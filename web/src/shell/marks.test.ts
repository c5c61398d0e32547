import { describe, expect, it } from "vitest";
import { unreadMarks } from "./marks";

describe("unread marks", () => {
  it.each([
    [0, 0, { tabs: {}, tray: {}, dm: false }],
    [2, 0, { tabs: { community: "unread messages" }, tray: { "community:messages": "unread messages" }, dm: true }],
    [0, 1, { tabs: { community: "unread chat" }, tray: { "community:mine": "unread chat" }, dm: false }],
    [
      3,
      4,
      { tabs: { community: "unread chat and unread messages" }, tray: { "community:mine": "unread chat", "community:messages": "unread messages" }, dm: true },
    ],
  ])("dm %i, communities %i", (dm, communities, marks) => {
    expect(unreadMarks({ dm, communities })).toEqual(marks);
  });
});
