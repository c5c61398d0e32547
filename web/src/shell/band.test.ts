import { expect, test } from "vitest";
import { BAND_START, condensedState, nextBandScroll, type BandScroll } from "./band";

const run = (tops: number[]): BandScroll => tops.reduce(nextBandScroll, BAND_START);

test.each([
  ["a small scroll marks the band scrolled only", [5], { scrolled: true, condensed: false }],
  ["past 120 going down condenses", [60, 130], { scrolled: true, condensed: true }],
  ["a jump straight past 120 condenses", [300], { scrolled: true, condensed: true }],
  ["a move of 2 or less changes nothing", [300, 298], { scrolled: true, condensed: true }],
  ["going up by more than 2 un-condenses", [300, 290], { scrolled: true, condensed: false }],
  ["down again below 120 stays open", [300, 290, 100, 110], { scrolled: true, condensed: false }],
  ["back at the top clears both", [300, 0], { scrolled: false, condensed: false }],
])("%s", (_name, tops, expected) => {
  expect(run(tops)).toMatchObject(expected);
});

test("installs condense to the island before scrolling does", () => {
  expect([condensedState(true, false), condensedState(false, true), condensedState(false, false)]).toEqual(["island", "scroll", undefined]);
});
