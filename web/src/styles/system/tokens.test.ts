import { describe, expect, test } from "vitest";
import tokensCss from "./tokens.css?raw";

// Every style sheet and component of the front end, read as text.
const sources = import.meta.glob(["../../**/*.{css,ts,tsx}", "!../../**/*.test.{ts,tsx}", "!./tokens.css"], {
  query: "?raw",
  import: "default",
  eager: true,
}) as Record<string, string>;

/** The custom properties declared in one block of the token sheet. */
function declared(block: string): Set<string> {
  return new Set(Array.from(block.matchAll(/(--sys-[a-z0-9-]+)\s*:/g), (match) => match[1]));
}

function blocks() {
  const found = Array.from(tokensCss.matchAll(/(:root|html\[data-theme="dark"\])\s*\{([^}]*)\}/g), (match) => ({
    selector: match[1],
    names: declared(match[2]),
  }));
  expect(found.map((block) => block.selector)).toEqual([":root", ":root", 'html[data-theme="dark"]']);
  const [shared, light, dark] = found.map((block) => block.names);
  return {
    shared,
    light,
    dark,
    inLight: new Set([...shared, ...light]),
    // The dark theme overrides the light colours on the same element, so it inherits the rest.
    inDark: new Set([...shared, ...light, ...dark]),
  };
}

describe("design tokens", () => {
  test("every --sys-* token that a style sheet or component names is defined in both themes", () => {
    const { inLight, inDark } = blocks();
    const missing: string[] = [];
    for (const [file, text] of Object.entries(sources)) {
      for (const [name] of text.matchAll(/--sys-[a-z0-9-]*[a-z0-9]-?/g)) {
        // A name ending in "-" is completed at run time, as `--sys-sigil-${n}` is.
        const known = (set: Set<string>) => (name.endsWith("-") ? [...set].some((token) => token.startsWith(name)) : set.has(name));
        if (!known(inLight) || !known(inDark)) missing.push(`${file}: ${name}`);
      }
    }
    expect(Object.keys(sources).length).toBeGreaterThan(10);
    expect(missing).toEqual([]);
  });

  test("the dark theme only overrides colours the light theme defines", () => {
    const { light, dark } = blocks();
    expect([...dark].filter((name) => !light.has(name))).toEqual([]);
  });

  test("four hue scales and two neutral scales of twelve steps differ per theme", () => {
    const { light, dark } = blocks();
    for (const scale of ["orange", "red", "green", "blue", "gray", "sand"]) {
      for (let step = 1; step <= 12; step += 1) {
        expect(light.has(`--sys-${scale}-${step}`), `light ${scale}-${step}`).toBe(true);
        expect(dark.has(`--sys-${scale}-${step}`), `dark ${scale}-${step}`).toBe(true);
      }
      expect(light.has(`--sys-${scale}-13`)).toBe(false);
    }
  });
});
