import { describe, expect, test } from "vitest";
import { classNamesInComponent, classNamesInStyleSheet } from "./classNames";

const components = import.meta.glob(["../**/*.tsx", "!../**/*.test.tsx"], {
  query: "?raw",
  import: "default",
  eager: true,
}) as Record<string, string>;

const styleSheets = import.meta.glob("../**/*.css", { query: "?raw", import: "default", eager: true }) as Record<string, string>;

describe("class names", () => {
  test("reads static names out of strings, conditions and templates but not comparisons", () => {
    const source = [
      '<a className="one two" />',
      '<b className={open ? "three" : `four ${size}-x five`} />',
      '<c className={["six", kind === "github" && "seven"].join(" ")} />',
    ].join("\n");
    expect(classNamesInComponent(source)).toEqual(["one", "two", "three", "four", "five", "six", "seven"]);
  });

  test("reads the classes of selectors, not of values or comments", () => {
    const css = "@layer x { /* .gone */ .a:hover > .b, .c::after { opacity: .5; background: url(a.png); } }";
    expect([...classNamesInStyleSheet(css)].sort()).toEqual(["a", "b", "c"]);
  });

  test("every class a component sets has a rule in some style sheet", () => {
    const drawn = new Set<string>();
    for (const css of Object.values(styleSheets)) for (const name of classNamesInStyleSheet(css)) drawn.add(name);
    const unstyled: string[] = [];
    for (const [file, source] of Object.entries(components)) {
      for (const name of new Set(classNamesInComponent(source))) if (!drawn.has(name)) unstyled.push(`${file.replace("../", "")}: ${name}`);
    }
    expect(Object.keys(components).length).toBeGreaterThan(50);
    expect(unstyled).toEqual([]);
  });
});
