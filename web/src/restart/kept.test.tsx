import { act, render, renderHook, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { Dialog } from "../ui/Dialog";
import { kept, LONGEST_KEPT_VALUE, startKeptForTests, UNREADABLE } from "./kept";
import { useKeptDraft, useKeptSlot } from "./useKeptDraft";

const PREFIX = "quv.desktop.kept.";
const named = { name: () => "Draft" };

/** What the window's session storage holds for a page started again, by key. */
function storedNow(): Record<string, unknown> {
  const held: Record<string, unknown> = {};
  for (let index = 0; index < sessionStorage.length; index++) {
    const key = sessionStorage.key(index)!;
    if (key.startsWith(PREFIX)) held[key.slice(PREFIX.length)] = JSON.parse(sessionStorage.getItem(key)!);
  }
  return held;
}

beforeEach(() => {
  sessionStorage.clear();
  localStorage.clear();
  startKeptForTests(false);
});
afterEach(() => startKeptForTests(false));

describe("what a page keeps for the page the window starts again", () => {
  it("is taken by a page started again, each piece once, and leaves the storage as that page starts", () => {
    kept().keep("place", { view: "settings" });
    kept().keep("draft", "Hello");
    const after = startKeptForTests(true);
    expect(storedNow()).toEqual({});
    expect(after.take("place")).toEqual({ view: "settings" });
    expect(after.take("place")).toBeUndefined();
    expect(after.take("draft")).toBe("Hello");
  });

  it("is forgotten by any other start", () => {
    kept().keep("draft", "Hello");
    const after = startKeptForTests(false);
    expect(storedNow()).toEqual({});
    expect(after.take("draft")).toBeUndefined();
  });

  it("never reaches the disk: nothing of it is in the local storage", () => {
    const { result, unmount } = renderHook(() => useKeptDraft("draft", "", named));
    act(() => result.current[1]("Hello"));
    kept().keep("place", { view: "library" });
    kept().keepOpen("d", "New topic");
    expect(localStorage.length).toBe(0);
    expect(storedNow()).toEqual({ draft: "Hello", place: { view: "library" }, "open:d": "New topic" });
    unmount();
  });

  it("gives what cannot be read, or is longer than the page ever keeps, as unreadable, and leaves the rest of the storage alone", () => {
    sessionStorage.setItem(`${PREFIX}broken`, "{");
    sessionStorage.setItem(`${PREFIX}huge`, JSON.stringify("x".repeat(2 << 20)));
    sessionStorage.setItem("quv-splash-shown", "1");
    kept().keep("draft", "Hello");
    const after = startKeptForTests(true);
    expect(after.take("broken")).toBe(UNREADABLE);
    expect(after.take("huge")).toBe(UNREADABLE);
    expect(after.take("draft")).toBe("Hello");
    expect(sessionStorage.getItem("quv-splash-shown")).toBe("1");
  });

  it("reads a value whose text is as long as the page ever keeps under one key, and none a character longer", () => {
    // A JSON text's quotes count too.
    const text = (length: number) => JSON.stringify("x".repeat(length - 2));
    sessionStorage.setItem(`${PREFIX}longest`, text(LONGEST_KEPT_VALUE));
    sessionStorage.setItem(`${PREFIX}longer`, text(LONGEST_KEPT_VALUE + 1));
    const after = startKeptForTests(true);
    expect(after.take("longest")).toHaveLength(LONGEST_KEPT_VALUE - 2);
    expect(after.take("longer")).toBe(UNREADABLE);
  });

  it("tells what could not come back, each name once, to whoever follows it", () => {
    const after = startKeptForTests(true);
    const heard: string[][] = [];
    after.lost("Deck");
    const stop = after.followLost((names) => heard.push([...names]));
    after.lost("Deck");
    after.lost(" ");
    after.lost("Install queue");
    stop();
    after.lost("Messages");
    expect(heard).toEqual([["Deck", "Install queue"]]);
    expect(after.lostSoFar()).toEqual(["Deck", "Install queue", "Messages"]);
  });
});

describe("a draft kept by a component", () => {
  function Field({ keep }: { keep: string | null }) {
    const [text, setText] = useKeptDraft(keep, "", named);
    return <input aria-label="Draft" value={text} onChange={(event) => setText(event.target.value)} />;
  }

  function type(text: string) {
    act(() => {
      const field = screen.getByRole("textbox", { name: "Draft" }) as HTMLInputElement;
      const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
      set.call(field, text);
      field.dispatchEvent(new Event("input", { bubbles: true }));
    });
  }

  it("comes back on a page started again, and is that page's to keep from then on", () => {
    render(<Field keep="draft" />);
    type("Half a thought");
    expect(storedNow()).toEqual({ draft: "Half a thought" });
    // The page's process ends: nothing unmounts, the page is gone.
    document.body.replaceChildren();

    startKeptForTests(true);
    render(<Field keep="draft" />);
    expect(screen.getByRole("textbox", { name: "Draft" })).toHaveValue("Half a thought");
    expect(storedNow()).toEqual({ draft: "Half a thought" });
  });

  it("is taken off once a page started again has had it: the next start does not bring it back", () => {
    render(<Field keep="draft" />);
    type("Half a thought");
    document.body.replaceChildren();

    // Started again; the draft's screen is not shown this time, and the page stops once more.
    startKeptForTests(true);
    startKeptForTests(true);
    render(<Field keep="draft" />);
    expect(screen.getByRole("textbox", { name: "Draft" })).toHaveValue("");
  });

  it("is dropped when emptied and when its component leaves, as its state is", () => {
    const { unmount } = render(<Field keep="draft" />);
    type("Hello");
    type("");
    expect(storedNow()).toEqual({});
    type("Hello again");
    unmount();
    expect(storedNow()).toEqual({});
  });

  it("keeps nothing without a key", () => {
    render(<Field keep={null} />);
    type("Hello");
    expect(storedNow()).toEqual({});
  });

  it("takes back only what it accepts", () => {
    kept().keep("open", { kind: "conversation", id: 3 });
    startKeptForTests(true);
    const open = renderHook(() =>
      useKeptSlot<{ id: number } | null>("open", null, {
        accept: (value): value is { id: number } => typeof (value as { id?: unknown }).id === "number",
        start: { id: 1 },
        name: () => "Messages",
      }),
    );
    expect(open.result.current.initial).toEqual({ kind: "conversation", id: 3 });
    expect(kept().lostSoFar()).toEqual([]);
  });

  it.each([
    ["a text where a number was kept", 0, "three"],
    ["null", 0, null],
    ["an array where a text was kept", "", ["Hello"]],
    ["an object where a flag was kept", false, { open: true }],
    ["a text longer than any field takes", "", "x".repeat(70_000)],
    ["what could not be read", "", "{"],
  ] as const)("starts afresh from %s, and names what did not come back", (_, empty, stored) => {
    sessionStorage.setItem(`${PREFIX}slot`, stored === "{" ? "{" : JSON.stringify(stored));
    startKeptForTests(true);
    const slot = renderHook(() => useKeptSlot<unknown>("slot", empty, { name: () => "New topic" }));
    expect(slot.result.current.initial).toBe(empty);
    expect(kept().lostSoFar()).toEqual(["New topic"]);
  });
});

describe("a dialog open when the page stopped", () => {
  function Shown({ kept: keptDialog, open }: { kept?: boolean; open: boolean }) {
    const [shown] = useState(open);
    return (
      <Dialog open={shown} onClose={() => undefined} title={<span>Sign in to QUV skills</span>} kept={keptDialog}>
        body
      </Dialog>
    );
  }

  it.each([
    ["an open dialog its owner does not keep is named as closed", { open: true }, ["Sign in to QUV skills"]],
    ["a dialog its owner keeps comes back and is not named", { open: true, kept: true }, []],
    ["a closed dialog is not named", { open: false }, []],
  ])("%s", (_, props, named) => {
    render(<Shown {...props} />);
    document.body.replaceChildren();
    expect(startKeptForTests(true).closed()).toEqual(named);
  });

  it.each([
    ["a name of another kind", 42],
    ["a name longer than any the page gives", "x".repeat(2000)],
    ["an empty name", ""],
  ])("is not named from %s", (_, name) => {
    sessionStorage.setItem(`${PREFIX}open:d`, JSON.stringify(name));
    sessionStorage.setItem(`${PREFIX}open:e`, JSON.stringify("New topic"));
    expect(startKeptForTests(true).closed()).toEqual(["New topic"]);
  });

  it("is not named once it was closed before the page stopped", () => {
    const { unmount } = render(<Shown open />);
    unmount();
    expect(startKeptForTests(true).closed()).toEqual([]);
  });
});
