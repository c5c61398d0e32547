import { describe, expect, it } from "vitest";
import { boardRows, type BoardTopic } from "./board";

const topic = (id: string, channel = "genel"): BoardTopic => ({
  id,
  title: `Topic ${id}`,
  body: "",
  channel,
  author: {},
  at: "2026-01-01T00:00:00Z",
  replies: 0,
  votes: 0,
  locked: false,
});

describe("boardRows", () => {
  const server = [topic("s1"), topic("s2")];
  const posted = [topic("p1"), topic("s2"), topic("p2", "yardim")];
  it.each([
    [{ search: "", channel: "", page: 1 }, topic("f"), ["p1", "p2", "f", "s1", "s2"]],
    [{ search: "", channel: "genel", page: 1 }, undefined, ["p1", "s1", "s2"]],
    [{ search: "", channel: "", page: 1 }, topic("p1"), ["p1", "p2", "s1", "s2"]],
    [{ search: "x", channel: "", page: 1 }, topic("f"), ["s1", "s2"]],
    [{ search: "", channel: "", page: 2 }, topic("f"), ["s1", "s2"]],
  ])("%j", (query, focused, ids) => {
    const rows = boardRows(server, query, posted, focused);
    expect(rows.map((row) => row.id)).toEqual(ids);
    expect(rows.find((row) => row.id === "p1")?.justPosted ?? true).toBe(true);
  });
});
