import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createDraft } from "./draft";
import { DraftStore } from "./store";
import { useDrafts } from "./useDrafts";

describe("useDrafts", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    localStorage.clear();
  });
  afterEach(() => vi.useRealTimers());

  it("writes a change at once when the page goes before its save timer fires", () => {
    const draft = { ...createDraft("write"), title: "PDF tools" };
    DraftStore.save([draft]);
    const hook = renderHook(() => useDrafts());
    act(() => hook.result.current.update(draft.id, { title: "PDF reader" }));
    expect(DraftStore.load()[0]?.title).toBe("PDF tools");

    window.dispatchEvent(new Event("pagehide"));
    expect(DraftStore.load()[0]?.title).toBe("PDF reader");
    hook.unmount();
  });
});
