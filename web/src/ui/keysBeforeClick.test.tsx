import { describe, expect, test } from "vitest";
import { fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { keepKeysBeforeClick } from "./keysBeforeClick";

/** Controlled fields under the guard, as a form keeps them (what it holds is shown), and a field outside it. */
function Form() {
  const [first, setFirst] = useState("ada@example.co");
  const [second, setSecond] = useState("");
  const [caret, setCaret] = useState("ab");
  return (
    <>
      <form ref={keepKeysBeforeClick}>
        <input aria-label="first" type="email" value={first} onChange={(e) => setFirst(e.target.value)} />
        <input aria-label="second" type="password" value={second} onChange={(e) => setSecond(e.target.value)} />
        <input aria-label="caret" value={caret} maxLength={4} onChange={(e) => setCaret(e.target.value)} />
        <button type="button">go</button>
      </form>
      <input aria-label="outside" />
      <output>{`holds ${first} | ${second} | ${caret}`}</output>
    </>
  );
}

const at = <T extends Event>(event: T, timeStamp: number): T => Object.defineProperty(event, "timeStamp", { value: timeStamp });

/** A press at `time` on `to` while `from` has the focus; the press moves the focus, as a click does. */
function press(from: HTMLElement, to: HTMLElement, time: number) {
  from.focus();
  fireEvent(to, at(new MouseEvent("pointerdown", { bubbles: true }), time));
  to.focus();
}

/** A key at `time` on the focused element; whether the page let it through. */
function key(key: string, time: number, init: KeyboardEventInit = {}): boolean {
  return fireEvent(document.activeElement!, at(new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...init }), time));
}

const field = (name: string) => screen.getByLabelText(name) as HTMLInputElement;

describe("keys typed before a click", () => {
  test("a key stamped before the press goes to the field that had the focus, not to the one the press focused", () => {
    render(<Form />);
    press(field("first"), field("second"), 100);
    expect(key("m", 99)).toBe(false);
    expect(field("first")).toHaveValue("ada@example.com");
    expect(field("second")).toHaveValue("");
    expect(screen.getByRole("status")).toHaveTextContent("holds ada@example.com | | ab");
    // The first key after the press ends it: later keys belong to the new field.
    expect(key("x", 101)).toBe(true);
    expect(key("y", 50)).toBe(true);
    expect(field("first")).toHaveValue("ada@example.com");
  });

  test("the key goes to the caret of a field that keeps one, within its length limit", () => {
    render(<Form />);
    field("caret").setSelectionRange(1, 1);
    press(field("caret"), field("second"), 100);
    expect(key("Z", 98)).toBe(false);
    expect(key("Y", 99)).toBe(false);
    expect(field("caret")).toHaveValue("aZYb");
    // Full: the key is refused there, as typing into it would be, and still kept from the other field.
    expect(key("X", 99)).toBe(false);
    expect(field("caret")).toHaveValue("aZYb");
  });

  test.each([
    ["a shortcut", { ctrlKey: true }, "a"],
    ["a key that types nothing", {}, "Backspace"],
    ["a key of an input method's composition", { isComposing: true }, "a"],
  ])("%s is left alone", (_, init, name) => {
    render(<Form />);
    press(field("first"), field("second"), 100);
    expect(key(name, 99, init)).toBe(true);
    expect(field("first")).toHaveValue("ada@example.co");
  });

  test.each([
    ["from a field outside the container", "outside", "second"],
    ["that keeps the focus in the same field", "first", "first"],
    ["onto something that is no text field", "first", "go"],
  ])("a press %s moves no key", (_, from, to) => {
    render(<Form />);
    const target = to === "go" ? screen.getByRole("button", { name: "go" }) : field(to);
    press(field(from), target, 100);
    expect(key("m", 99)).toBe(true);
    expect(field("first")).toHaveValue("ada@example.co");
  });
});
