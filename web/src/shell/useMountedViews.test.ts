import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { MOUNT_ALL_LATEST_MS, useMountedViews } from "./useMountedViews";
import { TAB_IDS, AREA_IDS, type ViewId } from "../navigation/views";

type Props = { workspace: boolean; shown: ViewId | null; ready: boolean };
const ALL: ViewId[] = [...TAB_IDS, ...AREA_IDS];

function mountedViews(initial: Props) {
  const hook = renderHook((props: Props) => useMountedViews(props.workspace, props.shown, props.ready), { initialProps: initial });
  return {
    mounted: () => ALL.filter((view) => hook.result.current(view)),
    change: (props: Props) => hook.rerender(props),
  };
}

describe("views the workspace renders", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("renders only the shown view, and every view shown since, until the first view is ready", () => {
    const views = mountedViews({ workspace: true, shown: "library", ready: false });
    expect(views.mounted()).toEqual(["library"]);
    views.change({ workspace: true, shown: "settings", ready: false });
    views.change({ workspace: true, shown: null, ready: false });
    expect(views.mounted()).toEqual(["library", "settings"]);
  });

  it.each([
    ["once the first view is ready", true, 0],
    ["at the latest after the fallback wait", false, MOUNT_ALL_LATEST_MS],
  ])("renders them all %s", (_, ready, wait) => {
    const views = mountedViews({ workspace: true, shown: "library", ready });
    act(() => vi.advanceTimersByTime(Math.max(0, wait - 1)));
    if (wait > 0) expect(views.mounted()).toEqual(["library"]);
    act(() => vi.advanceTimersByTime(1));
    expect(views.mounted()).toEqual(ALL);
  });

  it("starts over once the workspace is left", () => {
    const views = mountedViews({ workspace: true, shown: "library", ready: true });
    act(() => vi.runOnlyPendingTimers());
    views.change({ workspace: false, shown: "library", ready: true });
    views.change({ workspace: true, shown: "library", ready: false });
    expect(views.mounted()).toEqual(["library"]);
  });
});
