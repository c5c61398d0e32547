import { describe, expect, test } from "vitest";
import tokensCss from "./system/tokens.css?raw";
import { blocksOutsideLayers, classNamesInComponent, classNamesInStyleSheet, declaredLayers } from "./styleText";

const components = import.meta.glob(["../**/*.tsx", "!../**/*.test.tsx"], {
  query: "?raw",
  import: "default",
  eager: true,
}) as Record<string, string>;

const styleSheets = import.meta.glob("../**/*.css", { query: "?raw", import: "default", eager: true }) as Record<string, string>;

describe("reading styles as text", () => {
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

  test.each([
    ["a rule outside any layer", ".a { color: red; }", [".a"]],
    ["an undeclared layer", "@layer components { .a { color: red; } }", ["@layer components"]],
    ["a media query outside a layer", "@media (width > 1px) { .a { color: red; } }", ["@media (width > 1px)"]],
    ["rules in declared layers, fonts and imports", '@import "x.css";\n@font-face { src: url(a); }\n@layer b { @media (width > 1px) { .a { color: red; } } }', []],
  ])("finds %s", (_case, css, found) => {
    expect(blocksOutsideLayers(css, ["a", "b"])).toEqual(found);
  });
});

describe("style sheets", () => {
  test("the token sheet declares the five layers in their order", () => {
    expect(declaredLayers(tokensCss)).toEqual(["sys-tokens", "sys-base", "sys-ui", "sys-shell", "sys-screens"]);
  });

  test("every rule of every style sheet sits in a declared layer", () => {
    const layers = declaredLayers(tokensCss);
    const outside = Object.entries(styleSheets).flatMap(([file, css]) => blocksOutsideLayers(css, layers).map((head) => `${file}: ${head}`));
    expect(Object.keys(styleSheets).length).toBeGreaterThan(10);
    expect(outside).toEqual([]);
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

  test("every rule that shortens animations for reduced motion also ends them after one run", () => {
    // A looping animation cut to 1 ms would restart every frame and keep the page repainting while idle.
    const shortening = Object.entries(styleSheets).flatMap(([file, css]) =>
      [...css.matchAll(/\{([^{}]*animation-duration:\s*1ms[^{}]*)\}/g)].map((match) => ({ file, body: match[1] })),
    );
    expect(shortening.length).toBeGreaterThanOrEqual(2);
    const looping = shortening.filter(({ body }) => !/animation-iteration-count:\s*1\s*!important/.test(body)).map(({ file }) => file);
    expect(looping).toEqual([]);
  });
});

