import { expect, test } from "vitest";
import { render, screen } from "@testing-library/react";
import { safeLink } from "../lib/links";
import { MarkdownDocument } from "./MarkdownDocument";

test.each([
  ["docs/a.md", "https://github.com/o/r/blob/main/README.md", "https://github.com/o/r/blob/main/docs/a.md"],
  ["http://example.com/", undefined, undefined],
  ["https://user:pw@example.com/", undefined, undefined],
  ["javascript:alert(1)", "https://example.com/", undefined],
  ["not a url", undefined, undefined],
])("safeLink(%s, %s)", (address, base, expected) => {
  expect(safeLink(address, base)).toBe(expected);
});

test("raw HTML is skipped, unsafe links are text, headings shift and images never load", () => {
  const text = [
    "# Title",
    "",
    '<p align="center"><img src="https://example.com/logo.png"></p>',
    "",
    "[safe](docs/guide.md) and [plain](http://example.com/x)",
    "",
    "##### Deep",
    "###### Deeper",
    "",
    "![diagram](https://example.com/d.png)",
  ].join("\n");
  const { container } = render(<MarkdownDocument text={text} base="https://github.com/o/r/blob/main/README.md" headingOffset={3} />);
  expect(screen.getByRole("heading", { level: 4, name: "Title" })).toHaveAttribute("data-md-level", "1");
  expect(screen.getByRole("heading", { level: 6, name: "Deep" })).toHaveAttribute("data-md-level", "5");
  expect(screen.getByRole("heading", { level: 6, name: "Deeper" })).toHaveAttribute("data-md-level", "6");
  expect(screen.getByRole("link", { name: "safe" })).toHaveAttribute("href", "https://github.com/o/r/blob/main/docs/guide.md");
  expect(screen.queryByRole("link", { name: "plain" })).toBeNull();
  expect(container.textContent).toContain("and plain");
  expect(container.querySelector("img")).toBeNull();
  expect(container.querySelector("p[align]")).toBeNull();
  expect(screen.getByText("diagram")).toBeInTheDocument();
  expect(screen.getByRole("link", { name: "Open in source" })).toHaveAttribute("href", "https://example.com/d.png");
});
