import { renderHook } from "@testing-library/react";
import { describe, expect, test } from "vitest";
import { useLatestHandlers } from "./useLatestHandlers";

describe("latest handlers", () => {
  test("keep one identity across renders and call the handler of the latest render", () => {
    const calls: string[] = [];
    const hook = renderHook(({ name }: { name: string }) => useLatestHandlers({ greet: (who: string) => calls.push(`${name} greets ${who}`) }), {
      initialProps: { name: "first" },
    });
    const handlers = hook.result.current;
    handlers.greet("ada");
    hook.rerender({ name: "second" });
    expect(hook.result.current).toBe(handlers);
    expect(hook.result.current.greet).toBe(handlers.greet);
    handlers.greet("grace");
    expect(calls).toEqual(["first greets ada", "second greets grace"]);
  });
});
