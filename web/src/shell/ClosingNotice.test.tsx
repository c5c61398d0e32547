import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { createHostApi } from "../desktop/api";
import { LanguageStore } from "../i18n/language";
import { fakeHost } from "../test/fakeServices";
import { ClosingNotice, closingText } from "./ClosingNotice";

function mount(initialInstalls?: number) {
  const host = fakeHost({ window_keep_open: () => null });
  render(<ClosingNotice desktop={createHostApi(host.bridge)} initialInstalls={initialInstalls} />);
  return host;
}

describe("ClosingNotice", () => {
  afterEach(() => LanguageStore.setLanguage("en"));

  it("shows the installs the close waits for and leaves when the host calls the close off", async () => {
    const host = mount();
    await act(async () => {});
    expect(screen.queryByRole("status")).toBeNull();
    act(() => host.emit("window-closing", { installs: 2 }));
    expect(screen.getByRole("status").textContent).toContain("Finishing 2 installs…");
    act(() => host.emit("window-closing", { installs: 1 }));
    expect(screen.getByRole("status").textContent).toContain("Finishing 1 install…");
    act(() => host.emit("window-closing", { installs: 0 }));
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("on a page started again while the close waited, shows the wait at once and follows the host from there", async () => {
    const host = mount(1);
    expect(screen.getByRole("status").textContent).toContain("Finishing 1 install…");
    await act(async () => {});
    act(() => host.emit("window-closing", { installs: 0 }));
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("asks the host to keep the window open", async () => {
    const host = mount();
    await act(async () => {});
    act(() => host.emit("window-closing", { installs: 1 }));
    fireEvent.click(screen.getByRole("button", { name: "Keep open" }));
    expect(host.invoke).toHaveBeenCalledWith("window_keep_open", {});
  });

  it.each([
    ["en", 1, "Finishing 1 install…"],
    ["en", 3, "Finishing 3 installs…"],
    ["tr", 1, "1 kurulum tamamlanıyor…"],
    ["tr", 3, "3 kurulum tamamlanıyor…"],
  ] as const)("in %s says %i as %s", (language, installs, text) => {
    LanguageStore.setLanguage(language);
    expect(closingText(installs)).toBe(text);
  });
});
