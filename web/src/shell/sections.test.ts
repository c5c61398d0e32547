import { expect, test } from "vitest";
import { activeSection } from "./sections";

const sections = [
  { id: "general", top: -400 },
  { id: "agents", top: 100 },
  { id: "reports", top: 500 },
  { id: "installed", top: 700 },
  { id: "activity", top: 900 },
];
const notBottom = { atBottom: false, areaBottom: 1000, chosen: null };

test("the last section whose top reached the reading line is active", () => {
  expect(activeSection(sections, 172, notBottom)).toBe("agents");
});

test("with nothing above the line the first section is active", () => {
  expect(activeSection(sections.map((s) => ({ ...s, top: s.top + 1000 })), 172, notBottom)).toBe("general");
});

test("at the bottom the last section becomes active even below the line", () => {
  expect(activeSection(sections, 172, { atBottom: true, areaBottom: 1000, chosen: null })).toBe("activity");
});

test("at the bottom an earlier section chosen by the user stays active", () => {
  expect(activeSection(sections, 172, { atBottom: true, areaBottom: 1000, chosen: "reports" })).toBe("reports");
  expect(activeSection(sections, 172, { atBottom: true, areaBottom: 1000, chosen: "general" })).toBe("activity");
});
