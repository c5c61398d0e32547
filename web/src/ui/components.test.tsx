import { describe, expect, test, vi } from "vitest";
import { act, fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { LanguageStore } from "../i18n/language";
import { ProgressBar, Toast } from "./feedback";
import { Chip, Badge } from "./labels";
import { Menu } from "./Menu";
import { Tooltip } from "./Tooltip";
import { Dialog } from "./Dialog";
import { Tabs } from "./Tabs";
import { SegmentedControl } from "./Segmented";
import { installTexts, InstallButton } from "./InstallButton";
import { Avatar, identiconCells, validGithubName } from "./Identicon";
import { place } from "./floating";
import { Button } from "./Button";
import { Popover } from "./Popover";
import { Select } from "./Select";
import { FormField, TextField } from "./fields";
import { nextFrame } from "../test/nextFrame";

describe("progress bar", () => {
  test.each([
    [140, "100"],
    [-5, "0"],
    [40, "40"],
  ])("%d shows %s", (value, shown) => {
    render(<ProgressBar value={value} />);
    const bar = screen.getByRole("progressbar");
    expect(bar).toHaveAttribute("aria-valuenow", shown);
    expect(bar.firstElementChild).toHaveStyle({ width: `${shown}%` });
  });

  test("without a value it is indeterminate", () => {
    render(<ProgressBar />);
    expect(screen.getByRole("progressbar")).toHaveAttribute("data-indeterminate");
    expect(screen.getByRole("progressbar")).not.toHaveAttribute("aria-valuenow");
  });
});

test("toasts: danger is an assertive alert; dismiss is labelled in the language", () => {
  LanguageStore.setLanguage("tr");
  const onDismiss = vi.fn();
  render(<Toast tone="danger" title="Kötü" onDismiss={onDismiss} />);
  expect(screen.getByRole("alert")).toHaveAttribute("aria-live", "assertive");
  fireEvent.click(screen.getByRole("button", { name: "Bildirimi kapat" }));
  expect(onDismiss).toHaveBeenCalled();
});

test("badges name their kind; removable chips name their label", () => {
  render(
    <>
      <Badge kind="bundle" />
      <Chip onRemove={() => {}}>python</Chip>
      <Chip onRemove={() => {}}>
        <b>x</b>
      </Chip>
    </>,
  );
  expect(screen.getByText("Bundle")).toBeInTheDocument();
  expect(screen.getByRole("button", { name: "Remove python" })).toBeInTheDocument();
  expect(screen.getByRole("button", { name: "Remove filter" })).toBeInTheDocument();
});

test("a loading button is busy and ignores clicks", () => {
  const onClick = vi.fn();
  render(
    <Button loading onClick={onClick}>
      Save
    </Button>,
  );
  const button = screen.getByRole("button", { name: "Save" });
  expect(button).toHaveAttribute("aria-busy", "true");
  fireEvent.click(button);
  expect(onClick).not.toHaveBeenCalled();
});

test("form field: the error replaces the help, is an alert and marks the control invalid", () => {
  const { rerender } = render(
    <FormField label="Email" help="We never share it.">
      <TextField />
    </FormField>,
  );
  const input = screen.getByLabelText("Email");
  expect(input).toHaveAccessibleDescription("We never share it.");
  rerender(
    <FormField label="Email" help="We never share it." error="Enter your email address.">
      <TextField />
    </FormField>,
  );
  expect(screen.getByRole("alert")).toHaveTextContent("Enter your email address.");
  expect(screen.getByLabelText("Email")).toHaveAttribute("aria-invalid", "true");
  expect(screen.queryByText("We never share it.")).toBeNull();
});

describe("menu", () => {
  function Fixture({ onPick }: { onPick: (id: string) => void }) {
    return (
      <Menu
        label="Actions"
        trigger={<button type="button">Open</button>}
        items={[
          { id: "a", label: "Alpha", onSelect: () => onPick("a") },
          { id: "s", type: "separator" },
          { id: "b", label: "Beta", disabled: true },
          { id: "c", label: "Gamma", checked: true, onSelect: () => onPick("c") },
        ]}
      />
    );
  }

  test("ArrowUp opens on the last item; arrows wrap over disabled items", async () => {
    const user = userEvent.setup();
    render(<Fixture onPick={() => {}} />);
    screen.getByRole("button", { name: "Open" }).focus();
    await user.keyboard("{ArrowUp}");
    expect(screen.getByRole("menuitemcheckbox", { name: "Gamma" })).toHaveFocus();
    await user.keyboard("{ArrowDown}");
    expect(screen.getByRole("menuitem", { name: "Alpha" })).toHaveFocus();
    await user.keyboard("{ArrowDown}");
    expect(screen.getByRole("menuitemcheckbox", { name: "Gamma" })).toHaveFocus();
    await user.keyboard("{Home}");
    expect(screen.getByRole("menuitem", { name: "Alpha" })).toHaveFocus();
  });

  test("Tab closes without moving focus back; Escape closes and refocuses the trigger", async () => {
    const user = userEvent.setup();
    render(<Fixture onPick={() => {}} />);
    const trigger = screen.getByRole("button", { name: "Open" });
    await user.click(trigger);
    expect(trigger).toHaveAttribute("aria-expanded", "true");
    await user.keyboard("{Tab}");
    expect(screen.queryByRole("menu")).toBeNull();
    await user.click(trigger);
    await user.keyboard("{Escape}");
    expect(screen.queryByRole("menu")).toBeNull();
    await nextFrame();
    expect(trigger).toHaveFocus();
  });

  test("after a choice the trigger takes the focus back only while nothing else has taken it", async () => {
    const user = userEvent.setup();
    const field = document.body.appendChild(document.createElement("input"));
    render(<Fixture onPick={(id) => id === "c" && field.focus()} />);
    const trigger = screen.getByRole("button", { name: "Open" });
    await user.click(trigger);
    await user.click(screen.getByRole("menuitem", { name: "Alpha" }));
    await nextFrame();
    expect(trigger).toHaveFocus();
    await user.click(trigger);
    await user.click(screen.getByRole("menuitemcheckbox", { name: "Gamma" }));
    await nextFrame();
    expect(field).toHaveFocus();
    field.remove();
  });

  test("choosing runs the action at once and closes", async () => {
    const user = userEvent.setup();
    const onPick = vi.fn();
    render(<Fixture onPick={onPick} />);
    await user.click(screen.getByRole("button", { name: "Open" }));
    await user.keyboard("{Enter}");
    expect(onPick).toHaveBeenCalledWith("a");
    expect(screen.queryByRole("menu")).toBeNull();
  });
});

describe("tooltip", () => {
  test("focus by mouse click shows nothing; focus by Tab shows at once", async () => {
    const user = userEvent.setup();
    render(
      <>
        <button type="button">before</button>
        <Tooltip content="Search everywhere" shortcut="Ctrl K">
          <button type="button">Search</button>
        </Tooltip>
      </>,
    );
    await user.click(screen.getByRole("button", { name: "Search" }));
    expect(screen.queryByRole("tooltip")).toBeNull();
    screen.getByRole("button", { name: "before" }).focus();
    await user.tab();
    expect(screen.getByRole("tooltip")).toHaveTextContent("Search everywhere");
    expect(screen.getByRole("button", { name: "Search" })).toHaveAccessibleDescription("Search everywhereCtrl K");
    await user.keyboard("{Escape}");
    expect(screen.queryByRole("tooltip")).toBeNull();
  });

  test("a mouse pointer shows it after the delay", () => {
    vi.useFakeTimers();
    try {
      render(
        <Tooltip content="Hint">
          <button type="button">Target</button>
        </Tooltip>,
      );
      fireEvent.pointerEnter(screen.getByRole("button"), { pointerType: "mouse" });
      act(() => vi.advanceTimersByTime(499));
      expect(screen.queryByRole("tooltip")).toBeNull();
      act(() => vi.advanceTimersByTime(1));
      expect(screen.getByRole("tooltip")).toBeInTheDocument();
      fireEvent.pointerEnter(screen.getByRole("button"), { pointerType: "touch" });
    } finally {
      vi.useRealTimers();
    }
  });
});

describe("dialog", () => {
  function Fixture({ onClose }: { onClose: () => void }) {
    const [open, setOpen] = useState(false);
    return (
      <>
        <button type="button" onClick={() => setOpen(true)}>
          Open dialog
        </button>
        <button type="button" onClick={() => setOpen(false)}>
          outside close
        </button>
        <Dialog open={open} onClose={onClose} title="Verify your email" description="One link">
          <input aria-label="Link" />
        </Dialog>
      </>
    );
  }

  test("Escape calls the close callback and leaves closing to the screen; focus returns on close", async () => {
    const onClose = vi.fn();
    render(<Fixture onClose={onClose} />);
    const opener = screen.getByRole("button", { name: "Open dialog" });
    opener.focus();
    fireEvent.click(opener);
    const dialog = screen.getByRole("dialog", { name: "Verify your email" });
    expect(dialog).toHaveAccessibleDescription("One link");
    expect(screen.getByLabelText("Link")).toHaveFocus();
    fireEvent(dialog, new Event("cancel", { cancelable: true }));
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(dialog).toHaveAttribute("open");
    fireEvent.click(screen.getByRole("button", { name: "outside close", hidden: true }));
    expect(dialog).not.toHaveAttribute("open");
    expect(opener).toHaveFocus();
  });
});

describe("tabs and segmented control", () => {
  test("arrows select and wrap; only the selected tab is tabbable", async () => {
    function Fixture() {
      const [value, setValue] = useState<"a" | "b" | "c">("a");
      return (
        <Tabs
          value={value}
          onChange={setValue}
          idPrefix="t"
          tabs={[
            { id: "a", label: "One" },
            { id: "b", label: "Two", disabled: true },
            { id: "c", label: "Three", count: 4 },
          ]}
        />
      );
    }
    const user = userEvent.setup();
    render(<Fixture />);
    const one = screen.getByRole("tab", { name: "One" });
    expect(one).toHaveAttribute("tabindex", "0");
    expect(one).toHaveAttribute("aria-controls", "t-panel-0");
    one.focus();
    await user.keyboard("{ArrowRight}");
    await nextFrame();
    const three = screen.getByRole("tab", { name: /^Three/  });
    expect(three).toHaveAttribute("aria-selected", "true");
    expect(three).toHaveFocus();
    await user.keyboard("{ArrowRight}");
    await nextFrame();
    expect(one).toHaveAttribute("aria-selected", "true");
  });

  test("segmented: pressing the current option does nothing; arrows only move focus", async () => {
    const onChange = vi.fn();
    const user = userEvent.setup();
    render(
      <SegmentedControl
        value="grid"
        onChange={onChange}
        options={[
          { value: "grid", label: "Grid" },
          { value: "list", label: "List" },
        ]}
      />,
    );
    await user.click(screen.getByRole("button", { name: "Grid" }));
    expect(onChange).not.toHaveBeenCalled();
    await user.keyboard("{ArrowRight}");
    expect(screen.getByRole("button", { name: "List" })).toHaveFocus();
    expect(onChange).not.toHaveBeenCalled();
  });
});

describe("floating placement", () => {
  const viewport = { width: 1000, height: 800 };
  const trigger = (top: number, left = 100) => ({ top, left, right: left + 80, bottom: top + 30, width: 80, height: 30 });
  test("near the bottom edge a popover opens above", () => {
    expect(place(trigger(700), { width: 200, height: 150 }, viewport, "bottom-start")).toMatchObject({ side: "top", top: 544 });
  });
  test("when neither side fits it opens below", () => {
    expect(place(trigger(300), { width: 200, height: 700 }, viewport, "bottom-start")).toMatchObject({ side: "bottom", top: 336 });
  });
  test("left is clamped inside the window and origin follows the alignment", () => {
    expect(place(trigger(100, 950), { width: 200, height: 50 }, viewport, "bottom-start")).toMatchObject({
      left: 792,
      origin: "left top",
    });
    expect(place(trigger(100), { width: 40, height: 50 }, viewport, "top")).toMatchObject({ side: "top", left: 120, origin: "center bottom" });
  });
});

describe("install button", () => {
  test.each([
    ["en", "installing", "Deck", 39.6, "Installing 40%", "Installing Deck, 40 percent"],
    ["tr", "installing", "Deck", 140, "Kuruluyor %100", "Deck kuruluyor, yüzde 100"],
    ["en", "queued", undefined, 0, "Queued", "Install is queued"],
    ["tr", "queued", undefined, 0, "Sırada", "Kurulum sırada"],
    ["en", "install", undefined, 0, "Install", "Install"],
    ["en", "failed", "Deck", 0, "Retry", "Install failed Deck. Retry"],
    ["tr", "installed", "Deck", 0, "Kurulu", "Deck kurulu. Yönet"],
  ] as const)("%s %s", (language, state, name, progress, text, label) => {
    LanguageStore.setLanguage(language);
    expect(installTexts(state, name, progress)).toEqual({ text, label });
  });

  test("busy states ignore presses", () => {
    const onClick = vi.fn();
    render(<InstallButton state="queued" name="Deck" onClick={onClick} />);
    fireEvent.click(screen.getByRole("button", { name: "Deck is queued" }));
    expect(onClick).not.toHaveBeenCalled();
  });
});

describe("identicon and avatar", () => {
  test("the same name gives the same picture; one letter changes it", () => {
    const a = identiconCells("octocat", 36);
    expect(identiconCells("octocat", 36)).toEqual(a);
    expect(identiconCells("octocas", 36)).not.toEqual(a);
    expect(a.cell).toBe(6);
    expect(identiconCells("x", 48).cell).toBe(6);
    for (const [h, u] of a.cells) expect(a.cells).toContainEqual([4 - h, u]);
  });

  test.each([
    ["octocat", true],
    ["-bad", false],
    ["a".repeat(39), true],
    ["a".repeat(40), false],
  ])("GitHub name %s valid: %s", (owner, valid) => {
    expect(validGithubName(owner)).toBe(valid);
  });

  test("an invalid owner gets only the identicon; a failed picture is dropped", () => {
    const { container, rerender } = render(<Avatar owner="-bad" />);
    expect(container.querySelector("img")).toBeNull();
    rerender(<Avatar owner="octocat" size={20} />);
    const img = container.querySelector("img")!;
    expect(img.getAttribute("src")).toBe("https://github.com/octocat.png?size=40");
    fireEvent.error(img);
    expect(container.querySelector("img")).toBeNull();
    expect(container.querySelector("svg")).not.toBeNull();
  });
});

describe("popover", () => {
  test("opening focuses the first control; Escape closes and returns focus; an outside press closes", async () => {
    const user = userEvent.setup();
    render(
      <>
        <Popover title="Filters" trigger={<button type="button">Filter</button>}>
          {(close) => (
            <button type="button" onClick={close}>
              Apply
            </button>
          )}
        </Popover>
        <p>outside</p>
      </>,
    );
    const trigger = screen.getByRole("button", { name: "Filter" });
    await user.click(trigger);
    expect(screen.getByRole("dialog", { name: "Filters" })).toBeInTheDocument();
    expect(trigger).toHaveAttribute("aria-expanded", "true");
    expect(screen.getByRole("button", { name: "Apply" })).toHaveFocus();
    await user.keyboard("{Escape}");
    expect(screen.queryByRole("dialog")).toBeNull();
    await nextFrame();
    expect(trigger).toHaveFocus();
    await user.click(trigger);
    await user.click(screen.getByText("outside"));
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  test("the quick-search shortcut closes the popover and still reaches the page", async () => {
    const user = userEvent.setup();
    const page = vi.fn();
    window.addEventListener("keydown", page);
    render(
      <Popover title="Filters" trigger={<button type="button">Filter</button>}>
        <button type="button">Apply</button>
      </Popover>,
    );
    await user.click(screen.getByRole("button", { name: "Filter" }));
    await user.keyboard("{Control>}k{/Control}");
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(page).toHaveBeenCalledWith(expect.objectContaining({ key: "k", ctrlKey: true }));
    window.removeEventListener("keydown", page);
  });
});

describe("select", () => {
  test("keyboard choice through the headless list; the chosen option is checked", async () => {
    const user = userEvent.setup();
    function Fixture() {
      const [value, setValue] = useState<"grid" | "list">("grid");
      return (
        <Select
          label="Layout"
          value={value}
          onChange={setValue}
          options={[
            { value: "grid", label: "Grid" },
            { value: "list", label: "List" },
          ]}
        />
      );
    }
    render(<Fixture />);
    const trigger = screen.getByRole("button", { name: "Layout" });
    expect(trigger).toHaveTextContent("Grid");
    await user.click(trigger);
    expect(screen.getByRole("option", { name: "Grid" })).toHaveAttribute("aria-selected", "true");
    await user.keyboard("{ArrowDown}{Enter}");
    expect(screen.getByRole("button", { name: "Layout" })).toHaveTextContent("List");
  });
});
