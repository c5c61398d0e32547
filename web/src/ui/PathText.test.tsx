import { render, screen } from "@testing-library/react";
import { describe, expect, test } from "vitest";
import { PathText, pathTailStart } from "./PathText";

describe("the part of a path kept whole", () => {
  test.each([
    ["a skills folder keeps the agent's folder", "/home/ada/.claude/skills", "/.claude/skills"],
    ["a configuration file keeps its folder", "/home/ada/.codex/config.toml", "/.codex/config.toml"],
    ["a file right under the home keeps its name", "~/.claude.json", "/.claude.json"],
    ["a Windows folder, by backslashes", "C:\\Users\\ada\\.cursor\\skills", "\\.cursor\\skills"],
    ["a trailing separator stays with the end", "/home/ada/.gemini/skills/", "/.gemini/skills/"],
    ["two parts are all end", "/a/b", "/a/b"],
    ["a bare name is all end", "skills", "skills"],
  ])("%s", (_case, path, tail) => {
    expect(path.slice(pathTailStart(path))).toBe(tail);
  });

  test("the whole path stays its text, its accessible name and its tooltip", () => {
    render(<PathText path="/home/ada/.claude/skills" />);
    const shown = screen.getByTitle("/home/ada/.claude/skills");
    expect(shown).toHaveTextContent(/^\/home\/ada\/\.claude\/skills$/);
    expect(shown.lastElementChild).toHaveTextContent(/^\/\.claude\/skills$/);
  });
});
