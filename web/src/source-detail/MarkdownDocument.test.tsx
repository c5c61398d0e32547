import { expect, test } from "vitest";
import { render, screen, within } from "@testing-library/react";
import { MarkdownDocument } from "./MarkdownDocument";

const BASE = "https://github.com/o/r/blob/abc/skills/pdf/README.md";

test("raw HTML is skipped, unsafe links are text, headings shift and images never load", () => {
  const text = [
    "# Title",
    "",
    '<p align="center"><img src="https://example.com/logo.png" onerror="alert(1)"></p>',
    "",
    'Inline <b onclick="x()">bold</b> <script>alert(1)</script> text.',
    "",
    "[safe](docs/guide.md), [plain](http://example.com/x), [who](https://me:pw@example.com/), [run](javascript:alert(1)) and <javascript:alert(2)>",
    "",
    "##### Deep",
    "###### Deeper",
    "",
    "![diagram](https://example.com/d.png) [![badge](https://example.com/b.svg)](https://example.com/ci)",
  ].join("\n");
  const { container } = render(<MarkdownDocument text={text} base={BASE} headingOffset={3} />);
  expect(screen.getByRole("heading", { level: 4, name: "Title" })).toHaveAttribute("data-md-level", "1");
  expect(screen.getByRole("heading", { level: 6, name: "Deep" })).toHaveAttribute("data-md-level", "5");
  expect(screen.getByRole("heading", { level: 6, name: "Deeper" })).toHaveAttribute("data-md-level", "6");
  expect(screen.getByRole("link", { name: "safe" })).toHaveAttribute("href", "https://github.com/o/r/blob/abc/skills/pdf/docs/guide.md");
  for (const name of ["plain", "who", "run"]) expect(screen.queryByRole("link", { name })).toBeNull();
  expect(container.textContent).toContain("plain, who, run and");
  expect(container.querySelectorAll("a:not([href^='https:'])")).toHaveLength(0);
  expect(container.querySelector("img, script, b, p[align], [onerror], [onclick]")).toBeNull();
  // Scripts survive only as harmless text, never in an attribute.
  const attributes = [...container.querySelectorAll("*")].flatMap((element) => [...element.attributes].map((attribute) => attribute.value));
  expect(attributes.filter((value) => /alert|javascript/i.test(value))).toEqual([]);
  expect(screen.getByText("diagram")).toBeInTheDocument();
  expect(screen.getAllByRole("link", { name: "Open in source" }).map((link) => link.getAttribute("href"))).toEqual(["https://example.com/d.png"]);
  // The image inside a link keeps only its placeholder; the link is the outer one.
  expect(screen.getByRole("link", { name: "badge" })).toHaveAttribute("href", "https://example.com/ci");
});

test("front matter shows as a list, not as text", () => {
  const { container } = render(<MarkdownDocument text={"---\nname: pdf\ndescription: >\n  Reads\n  PDFs.\n---\n# Body"} />);
  const list = container.querySelector("dl.md-front-matter")!;
  expect([...list.querySelectorAll("dt")].map((term) => term.textContent)).toEqual(["name", "description"]);
  expect(within(list as HTMLElement).getByText("Reads PDFs.")).toBeInTheDocument();
  expect(container.textContent).not.toContain("---");
  expect(screen.getByRole("heading", { level: 2, name: "Body" })).toBeInTheDocument();
});

test("tables render with escaped bars, code spans and checked links, in a scrolling box", () => {
  const text = "| Key | Value |\n|---|:-:|\n| a \\| b | `x | y` |\n| [doc](docs/a.md) | [bad](http://e.test) |\n\nAfter.";
  const { container } = render(<MarkdownDocument text={text} base={BASE} />);
  const table = container.querySelector(".md-table > table")!;
  expect([...table.querySelectorAll("th")].map((cell) => cell.textContent)).toEqual(["Key", "Value"]);
  const cells = [...table.querySelectorAll("td")].map((cell) => cell.textContent);
  expect(cells.slice(0, 2)).toEqual(["a | b", "x | y"]);
  expect(within(table as HTMLElement).getByRole("link", { name: "doc" })).toHaveAttribute("href", "https://github.com/o/r/blob/abc/skills/pdf/docs/a.md");
  expect(within(table as HTMLElement).queryByRole("link", { name: "bad" })).toBeNull();
  expect(screen.getByText("After.")).toBeInTheDocument();
});
