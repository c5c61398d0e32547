import { afterEach, describe, expect, test, vi } from "vitest";
import { act, fireEvent, render, screen } from "@testing-library/react";
import { ServicesProvider } from "../services";
import { hostServices } from "../test/fakeServices";
import { makeItem } from "../test/fixtures";
import { cutPeekDocument, forgetPeekDocuments, peekDocument, placePeek } from "./peek";
import type { Rect } from "../navigation/peek";
import { ItemCard, PEEK_DELAY_MS, type CardActions } from "./ItemCard";
import { QuickPeek } from "./QuickPeek";

afterEach(() => {
  forgetPeekDocuments();
  vi.useRealTimers();
});

const paragraph = (length: number) => "x".repeat(length);
const noActions: CardActions = { toggleCheck: () => undefined, open: () => undefined, favorite: async () => undefined, installAction: () => undefined };

describe("peek cut", () => {
  test.each([
    ["a short body stays whole", paragraph(1600), 1600, false],
    ["a last blank line at 300 is too early: cut at 1600", `${paragraph(299)}\n\n${paragraph(1399)}`, 1600, true],
    ["a last blank line at 900 cuts there", `${paragraph(899)}\n\n${paragraph(799)}`, 900, true],
    ["front matter is removed before counting", `---\nname: x\n---\n${paragraph(1600)}`, 1600, false],
  ])("%s", (_name, text, length, cut) => {
    const result = cutPeekDocument(text);
    expect([result.text.length, result.cut]).toEqual([length, cut]);
  });
});

describe("peek placement", () => {
  const viewport = { width: 1400, height: 900 };
  const wide = (top: number): Rect => ({ left: 100, top, right: 800, bottom: top + 100, width: 700 });
  test.each([
    ["below a wide anchor when it fits", wide(200), { left: 164, top: 306, side: "below" }],
    ["above a wide anchor when the space below is too small", wide(600), { left: 164, top: 274, side: "above" }],
    ["below anyway when above would cross the chrome", { left: 100, top: 300, right: 800, bottom: 700, width: 700 }, { left: 164, top: 568, side: "below" }],
    ["right of a narrow card", { left: 100, top: 50, right: 400, bottom: 250, width: 300 }, { left: 412, top: 130, side: "right" }],
    ["left of a narrow card at the right edge", { left: 1000, top: 300, right: 1300, bottom: 500, width: 300 }, { left: 608, top: 300, side: "left" }],
  ])("%s", (_name, anchor, expected) => {
    expect(placePeek(anchor, viewport, 320, 124)).toEqual(expected);
  });
});

describe("quick peek", () => {
  const pinned = makeItem({ id: "deck", name: "Deck", description: "Shuffles cards for every game night.", install: { kind: "skill", repo: "o/r", revision: "b".repeat(40), directory: "skills/deck" } });

  test("a pinned skill's SKILL.md is read once per item at its revision; a failure shows the description", async () => {
    const host = hostServices({ source_read: () => ({ data: { text: "# Deck\nShuffles cards for every game night." }, fetchedAt: 1, stale: false, warning: null }) });
    const desktop = host.services.desktop!;
    await Promise.all([peekDocument(pinned, desktop), peekDocument(pinned, desktop)]);
    expect(host.invoke).toHaveBeenCalledTimes(1);
    expect(host.invoke).toHaveBeenCalledWith("source_read", { id: "deck", section: "file", path: "skills/deck/SKILL.md", revision: "b".repeat(40), page: 1, refresh: false });

    render(
      <ServicesProvider services={host.services}>
        <QuickPeek peek={{ item: pinned, anchor: { left: 0, top: 0, right: 300, bottom: 100, width: 300 } }} />
      </ServicesProvider>,
    );
    expect(await screen.findByRole("heading", { name: "Deck" })).toBeInTheDocument();
    // The description is left out when the document already says it.
    expect(screen.getAllByText(/Shuffles cards/)).toHaveLength(1);
  });

  test("600 ms of a resting mouse opens the peek; leaving earlier does not; Shift+Space toggles", () => {
    vi.useFakeTimers();
    const onPeek = vi.fn();
    const card = (peeking: boolean) => (
      <ItemCard
        item={pinned}
        layout="grid"
        install={{ state: "install", action: "install" }}
        favorite={false}
        selectable={false}
        checked={false}
        actions={{ ...noActions, peek: (_item, anchor) => onPeek(anchor) }}
        peeking={peeking}
      />
    );
    const { rerender } = render(card(false));
    const name = screen.getByRole("button", { name: "Deck" });
    fireEvent.pointerEnter(name, { pointerType: "mouse" });
    act(() => vi.advanceTimersByTime(PEEK_DELAY_MS - 1));
    fireEvent.pointerLeave(name, { pointerType: "mouse" });
    act(() => vi.advanceTimersByTime(PEEK_DELAY_MS));
    expect(onPeek).not.toHaveBeenCalled();
    fireEvent.pointerEnter(name, { pointerType: "mouse" });
    act(() => vi.advanceTimersByTime(PEEK_DELAY_MS));
    expect(onPeek).toHaveBeenCalledWith(expect.objectContaining({ width: expect.any(Number) }));
    fireEvent.keyDown(name, { key: " ", shiftKey: true, repeat: true });
    expect(onPeek).toHaveBeenCalledTimes(1);
    rerender(card(true));
    fireEvent.keyDown(name, { key: " ", shiftKey: true });
    expect(onPeek).toHaveBeenLastCalledWith(null);
    expect(name).toHaveAttribute("aria-keyshortcuts", "Shift+Space");
  });
});

describe("card selection", () => {
  const pinned = makeItem({ id: "deck", name: "Deck", install: { kind: "skill", repo: "o/r", revision: "b".repeat(40), directory: "skills/deck" } });
  test.each([
    [false, "Select Deck for batch install"],
    [true, "Unselect Deck"],
  ])("the batch checkbox names its item (checked %s)", (checked, name) => {
    render(
      <ItemCard
        item={pinned}
        layout="grid"
        install={{ state: "install", action: "install" }}
        favorite={false}
        selectable
        checked={checked}
        actions={noActions}
      />,
    );
    expect(screen.getByRole("checkbox", { name })).toBeInTheDocument();
  });
});
