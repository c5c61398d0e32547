import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { overviewFixture } from "../test/fakeServices";
import { Facet } from "./Facet";
import { categoryOptions, tagOptions } from "./facets";

const tags: [string, number][] = [["ai", 999], ...Array.from({ length: 45 }, (_, i) => [`t${i}`, 100 - i] as [string, number])];

describe("facet options", () => {
  it("puts a current category missing from the list first, named from the table", () => {
    const options = categoryOptions(overviewFixture({ categories: [["kod", 3]] }), "guvenlik");
    expect(options).toEqual([{ value: "guvenlik", label: "Security" }, { value: "kod", label: "Coding", count: 3 }]);
  });

  it("leaves the compiled-in counts out when the list is the live catalog's", () => {
    expect(categoryOptions(overviewFixture({ categories: [["kod", 1704]] }), "", false)).toEqual([{ value: "kod", label: "Coding" }]);
  });

  it.each([
    ["a current tag beyond the first 40 replaces the 40th", "t44", 40, { value: "t44", label: "t44", count: 56 }],
    ["a hidden current tag with a count does too", "ai", 40, { value: "ai", label: "ai", count: 999 }],
    ["a current tag without a count comes first", "nowhere", 0, { value: "nowhere", label: "nowhere" }],
  ])("%s", (_name, current, at, entry) => {
    const options = tagOptions(overviewFixture({ tags }), current);
    expect(options.length).toBe(at === 0 ? 41 : 40);
    expect(options[at === 0 ? 0 : 39]).toEqual(entry);
    expect(options.some((option) => option.value === "ai") && current !== "ai").toBe(false);
  });
});

describe("a facet popover", () => {
  const options = [
    { value: "istanbul", label: "İstanbul tools", count: 2 },
    { value: "kod", label: "Coding", count: 5 },
    { value: "veri", label: "Data", count: 1 },
  ];

  it("picks the first match on Enter, folding Turkish letters", async () => {
    const user = userEvent.setup();
    const onChoose = vi.fn();
    render(<Facet name="Category" options={options} value="" filterBox onChoose={onChoose} />);
    await user.click(screen.getByRole("button", { name: "Category" }));
    expect(screen.getByText("3 options")).toBeInTheDocument();
    const field = screen.getByRole("searchbox", { name: "Filter by category" });
    // The empty field says what it is for, in the words it is read by.
    expect(screen.getByPlaceholderText("Filter by category")).toBe(field);
    await user.type(field, "istan{Enter}");
    expect(onChoose).toHaveBeenCalledWith("istanbul");
  });

  it("moves through the list with the arrows, Home and End, and clears the chosen value", async () => {
    const user = userEvent.setup();
    const onChoose = vi.fn();
    render(<Facet name="Category" options={options} value="kod" filterBox onChoose={onChoose} />);
    await user.click(screen.getByRole("button", { name: "Category: Coding" }));
    await user.click(screen.getByRole("searchbox"));
    await user.keyboard("{ArrowDown}");
    expect(screen.getByRole("radio", { name: /İstanbul/ })).toHaveFocus();
    await user.keyboard("{ArrowUp}");
    expect(screen.getByRole("radio", { name: /Data/ })).toHaveFocus();
    await user.keyboard("{Home}");
    expect(screen.getByRole("radio", { name: /İstanbul/ })).toHaveFocus();
    await user.keyboard("{End}");
    expect(screen.getByRole("radio", { name: /Data/ })).toHaveFocus();
    expect(screen.getByText("1 selected")).toBeInTheDocument();
    await user.click(screen.getByRole("radio", { name: /Coding/ }));
    expect(onChoose).toHaveBeenCalledWith("");
  });
});
