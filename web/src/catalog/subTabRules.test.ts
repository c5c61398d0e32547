import { expect, test } from "vitest";
import { browseEntry } from "./subTabRules";

test.each([
  ["a plain entry comes back to Top charts in star order", "top", {}, { subTab: "top", patch: { sort: "stars" } }],
  ["a plain entry comes back to Favorites with only favourites", "favorites", {}, { subTab: "favorites", patch: { favoritesOnly: true } }],
  ["a plain entry comes back to Today as it is", "today", {}, { subTab: "today", patch: {} }],
  ["a search asked from Top charts lands on Today in the asked order", "top", { search: "pdf" }, { subTab: "today", patch: {} }],
  ["a kind asked from Favorites lands on Today", "favorites", { kind: "skill" }, { subTab: "today", patch: {} }],
  ["favourites asked from Top charts land on Favorites", "top", { favoritesOnly: true }, { subTab: "favorites", patch: {} }],
  ["the star order asked from Today lands on Top charts", "today", { kind: "mcp", sort: "stars" }, { subTab: "top", patch: {} }],
  ["values that ask nothing keep the sub-tab", "top", { kind: "all", author: "" }, { subTab: "top", patch: { sort: "stars" } }],
])("%s", (_name, kept, asked, landing) => {
  expect(browseEntry(kept, asked)).toEqual(landing);
});
