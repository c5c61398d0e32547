import { renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { bridgeFromHandler } from "../bridge/bridge";
import { activeSection, useSectionTracking } from "./sections";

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

/** Tracks the sections named in `offsets` within `area`, collecting each sub-tab reported. */
function trackSections(area: HTMLElement, offsets: Record<string, number>) {
  const reported: string[] = [];
  const ids = Object.fromEntries(Object.keys(offsets).map((id) => [id, id]));
  const { result } = renderHook(() => useSectionTracking({ current: area }, ids, (subTab) => reported.push(subTab), false));
  return { scrollTo: result.current, reported };
}

describe("a section chosen in the tray", () => {
  // The settings page in a 600-pixel area, below the content's top line of 148 pixels: Installed tools starts too
  // far down to reach the line, so a scroll to it ends at the bottom of the page, until the page grows.
  const offsets: Record<string, number> = { general: 0, agents: 500, reports: 900, installed: 1600, activity: 1800 };
  let area: HTMLDivElement;
  let pageHeight: number;
  /** Where each smooth scroll asked for goes; the test moves the area along it, as a busy machine does, slowly. */
  let aims: number[];

  beforeEach(() => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame", "cancelAnimationFrame", "Date", "performance"] });
    area = document.createElement("div");
    pageHeight = 2000;
    aims = [];
    Object.defineProperties(area, { scrollHeight: { get: () => pageHeight }, clientHeight: { value: 600 } });
    area.getBoundingClientRect = () => ({ top: 0, bottom: 600 }) as DOMRect;
    area.scrollTo = ((options: ScrollToOptions) => {
      const top = Math.min(options.top ?? 0, pageHeight - 600);
      if (options.behavior === "smooth") aims.push(top);
      else area.scrollTop = top;
    }) as typeof area.scrollTo;
    document.body.append(area);
    for (const id of Object.keys(offsets)) {
      const section = document.createElement("section");
      section.id = id;
      section.getBoundingClientRect = () => ({ top: offsets[id] - area.scrollTop }) as DOMRect;
      area.append(section);
    }
  });
  afterEach(() => {
    area.remove();
    vi.useRealTimers();
    Object.assign(offsets, { general: 0, agents: 500, reports: 900, installed: 1600, activity: 1800 });
  });

  const track = () => trackSections(area, offsets);
  function scrollStep(top: number) {
    area.scrollTop = top;
    area.dispatchEvent(new Event("scroll"));
    vi.advanceTimersByTime(400);
  }
  /** A part above Reports changes its size by `by`, as the list of blocked people does when it arrives. */
  function aboveReportsGrows(by: number) {
    for (const id of ["reports", "installed", "activity"]) offsets[id] += by;
  }

  test("stays current through a slow scroll that ends at the bottom of the page", () => {
    const { scrollTo, reported } = track();
    scrollTo("installed");
    for (const top of [300, 700, 1100, 1400]) scrollStep(top);
    expect(reported.at(-1)).toBe("installed");
  });

  test("stays at the line when a part above it grows after the scroll arrived", () => {
    pageHeight = 2600;
    const { scrollTo, reported } = track();
    scrollTo("reports");
    expect(aims).toEqual([900 - 148]);
    for (const top of [300, 752]) scrollStep(top);
    // The list above Reports arrives once the scroll is over: it takes one more line.
    aboveReportsGrows(19);
    vi.advanceTimersByTime(20);
    expect(area.scrollTop).toBe(919 - 148);
    area.dispatchEvent(new Event("scroll"));
    vi.advanceTimersByTime(400);
    expect(reported.at(-1)).toBe("reports");
  });

  test("is back at the line before the next frame when what grew above it was drawn into the page", async () => {
    pageHeight = 2600;
    const { scrollTo } = track();
    scrollTo("reports");
    scrollStep(752);
    // No frame comes (a busy machine draws seconds apart); the list arrives and is drawn into the page.
    aboveReportsGrows(19);
    document.getElementById("agents")!.append(document.createElement("p"));
    await Promise.resolve();
    expect(area.scrollTop).toBe(919 - 148);
  });

  test("is aimed again when a part above it grows during the scroll", () => {
    pageHeight = 2600;
    const { scrollTo, reported } = track();
    scrollTo("reports");
    scrollStep(300);
    aboveReportsGrows(19);
    vi.advanceTimersByTime(20);
    expect(aims).toEqual([900 - 148, 919 - 148]);
    // Under way, the scroll is its own: nothing jumps it ahead.
    expect(area.scrollTop).toBe(300);
    scrollStep(919 - 148);
    expect(reported).not.toContain("agents");
    expect(reported.at(-1)).toBe("reports");
  });

  test("lands on the section when the scroll ends short of it, the page grown beneath it, once the scroll has had its time", () => {
    const { scrollTo, reported } = track();
    scrollTo("installed");
    for (const top of [300, 700, 1100]) scrollStep(top);
    // The scroll ends at the old foot of the page, short of where the section can now come.
    pageHeight = 2600;
    scrollStep(1400);
    expect(reported.at(-1)).toBe("installed");
    vi.advanceTimersByTime(5000);
    expect(area.scrollTop).toBe(1600 - 148);
    scrollStep(1600 - 148);
    expect(reported.at(-1)).toBe("installed");
  });

  test("comes back to the line after the page was shorter for a while and pulled the scroll up to its end", () => {
    pageHeight = 2600;
    const { scrollTo, reported } = track();
    scrollTo("reports");
    scrollStep(752);
    // A part below is drawn again: for a moment the page ends 1,100 pixels down, and the browser scrolls up to it.
    pageHeight = 1100;
    scrollStep(500);
    pageHeight = 2600;
    vi.advanceTimersByTime(20);
    expect(area.scrollTop).toBe(752);
    expect(reported.at(-1)).toBe("reports");
  });

  test("gives way to a scroll that is not its own, such as a focus that brings the page's title into view", () => {
    pageHeight = 2600;
    const { scrollTo, reported } = track();
    scrollTo("reports");
    scrollStep(752);
    scrollStep(0);
    expect(area.scrollTop).toBe(0);
    expect(reported.at(-1)).toBe("general");
  });

  test.each(["wheel", "keydown", "touchstart", "pointerdown"])("gives way to the section in view once the user scrolls (%s)", (kind) => {
    const { scrollTo, reported } = track();
    scrollTo("installed");
    document.getElementById("reports")!.dispatchEvent(new Event(kind, { bubbles: true }));
    scrollStep(700);
    expect(reported.at(-1)).toBe("agents");
  });
});

describe("a section held in view for a page started again", () => {
  // Settings in a 600-pixel area, below the content's top line of 148 pixels, inside the view that holds the
  // page; the parts above Reports are still loading, and grow or shrink after the scroll, deep inside the page.
  const offsets: Record<string, number> = { general: 0, agents: 500, reports: 900, installed: 1600, activity: 1800 };
  let area: HTMLDivElement;
  let page: HTMLDivElement;
  let pageHeight: number;

  beforeEach(() => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame", "cancelAnimationFrame", "Date", "performance"] });
    area = document.createElement("div");
    pageHeight = 2000;
    Object.defineProperties(area, { scrollHeight: { get: () => pageHeight }, clientHeight: { value: 600 } });
    area.getBoundingClientRect = () => ({ top: 0, bottom: 600 }) as DOMRect;
    area.scrollTo = ((options: ScrollToOptions) => (area.scrollTop = Math.min(options.top ?? 0, pageHeight - 600))) as typeof area.scrollTo;
    page = document.createElement("div");
    area.append(page);
    document.body.append(area);
    for (const id of Object.keys(offsets)) {
      const section = document.createElement("section");
      section.id = id;
      section.getBoundingClientRect = () => ({ top: offsets[id] - area.scrollTop }) as DOMRect;
      page.append(section);
    }
  });
  afterEach(() => {
    area.remove();
    vi.useRealTimers();
    Object.assign(offsets, { general: 0, agents: 500, reports: 900, installed: 1600, activity: 1800 });
  });

  const track = () => trackSections(area, offsets);
  /** A part above Reports, inside Agents, changes its size by `by`; nothing the area holds directly does. */
  function agentsGrow(by: number) {
    for (const id of ["reports", "installed", "activity"]) offsets[id] += by;
  }
  /** Agents still shows a placeholder of what it loads. */
  function agentsLoading() {
    const placeholder = document.createElement("span");
    placeholder.className = "ui-skeleton";
    document.getElementById("agents")!.append(placeholder);
    return () => placeholder.remove();
  }
  const frames = (ms: number) => vi.advanceTimersByTime(ms);

  test("stays at the line and reported while the parts above it grow and shrink, at any depth", () => {
    const loaded = agentsLoading();
    const { scrollTo, reported } = track();
    scrollTo("reports", true);
    expect(area.scrollTop).toBe(900 - 148);
    agentsGrow(400);
    frames(20);
    expect(area.scrollTop).toBe(1300 - 148);
    // What grew above is balanced by what shrank below: the page keeps its length, the section moves.
    agentsGrow(-19);
    frames(20);
    expect(area.scrollTop).toBe(1281 - 148);
    loaded();
    area.dispatchEvent(new Event("scroll"));
    frames(400);
    expect(reported.at(-1)).toBe("reports");
    expect(reported).not.toContain("agents");
  });

  test("comes into view once it shows, when it was not there yet", () => {
    const reports = document.getElementById("reports")!;
    reports.remove();
    const { scrollTo, reported } = track();
    scrollTo("reports", true);
    expect(reported.at(-1)).toBe("reports");
    expect(area.scrollTop).toBe(0);
    document.getElementById("agents")!.after(reports);
    frames(20);
    expect(area.scrollTop).toBe(900 - 148);
    expect(reported.at(-1)).toBe("reports");
  });

  test("ends by itself once the page is laid out: nothing loads, and the section has stayed put", () => {
    const loaded = agentsLoading();
    const { scrollTo, reported } = track();
    scrollTo("reports", true);
    // However long the parts above take to load, the section is held.
    frames(10_000);
    agentsGrow(100);
    frames(20);
    expect(area.scrollTop).toBe(1000 - 148);
    loaded();
    frames(600);
    // Laid out: a change of the page after that is the page's own, and the person's place stays where it is.
    agentsGrow(300);
    frames(600);
    expect(area.scrollTop).toBe(1000 - 148);
    area.dispatchEvent(new Event("scroll"));
    frames(400);
    expect(reported.at(-1)).toBe("agents");
  });

  test("holds while an answer the page waits for is still to come, whatever the page shows meanwhile", async () => {
    let answer: (reply: unknown) => void = () => {};
    const host = bridgeFromHandler({ postMessage: () => new Promise((resolve) => (answer = resolve)) });
    const health = host.invoke("agent_health");
    const { scrollTo } = track();
    scrollTo("reports", true);
    frames(10_000);
    // The answer comes, and what it shows makes the part above grow.
    answer({ ok: true, value: [] });
    await health;
    agentsGrow(120);
    frames(20);
    expect(area.scrollTop).toBe(1020 - 148);
    frames(600);
    agentsGrow(300);
    frames(600);
    expect(area.scrollTop).toBe(1020 - 148);
  });

  test("gives way to a section chosen in the tray", () => {
    const { scrollTo, reported } = track();
    scrollTo("reports", true);
    // A click on the tray, which is not in the scrolled area.
    scrollTo("activity");
    expect(area.scrollTop).toBe(2000 - 600);
    agentsGrow(100);
    area.dispatchEvent(new Event("scroll"));
    frames(400);
    expect(area.scrollTop).toBe(2000 - 600);
    expect(reported.at(-1)).toBe("activity");
  });

  test("gives way once the user scrolls themselves", () => {
    const loaded = agentsLoading();
    const { scrollTo, reported } = track();
    scrollTo("reports", true);
    area.dispatchEvent(new Event("wheel"));
    agentsGrow(400);
    frames(400);
    expect(area.scrollTop).toBe(900 - 148);
    area.dispatchEvent(new Event("scroll"));
    frames(400);
    expect(reported.at(-1)).toBe("agents");
    loaded();
  });
});
