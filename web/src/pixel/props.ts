/**
 * Category objects on a 16 × 14 grid. K outline; L, R, A, W, Y, B, G fills that the page's style colours.
 * Short rows are padded with empty cells on the right.
 */
const PROPS: Record<string, string[]> = {
  instagram: [
    "", "", "..KKKKKKKKKKKK", "..KAAAAAAAAAAK", "..KAAAAAAAAWAK", "..KAAAKKKKAAAK", "..KAAKWWWWKAAK",
    "..KAAKWWWWKAAK", "..KAAKWWWWKAAK", "..KAAAKKKKAAAK", "..KAAAAAAAAAAK", "..KKKKKKKKKKKK",
  ],
  social: [
    "", "..KKKKKKK", "..KWWWWWK", "..KWAWAWK", "..KWWWWWK.KKKKK", "..KKKWKKK.KLLLK", "....KK...KLBLK",
    ".........KLLLK", ".....KKKKKKKKK", ".....KRRRRRK", ".....KRRRRRK", ".....KKKKKKK",
  ],
  megaphone: [
    "", "", "...........KK", ".........KKAK", ".......KKAAAK", "..KKKKKAAAAAK", "..KWWKAAAAAAK.Y", "..KWWKAAAAAAK..Y",
    "..KKKKKAAAAAK.Y", "....KK.KKAAAK", "....KK...KKAK", "....KKK....KK",
  ],
  shield: [
    "", "....KKKKKKKK", "...KLLLLAAAAK", "...KLLLLAAAAK", "...KLLLLAAAAK", "...KLLLWAAAAK", "...KLLWWWAAAK",
    "...KLLLWAAAAK", "....KLLLAAAK", "....KLLLAAAK", ".....KLLAAK", "......KLAK", ".......KK",
  ],
  target: [
    "", ".....KKKKKK", "....KWWWWWWK", "...KWRRRRRRWK", "..KWRWWWWWWRWK", "..KWRWRRRRWRWK", "..KWRWRKKRWRWK",
    "..KWRWRKKRWRWK", "..KWRWRRRRWRWK", "..KWRWWWWWWRWK", "...KWRRRRRRWK", "....KWWWWWWK", ".....KKKKKK",
  ],
  browser: [
    "", "", ".KKKKKKKKKKKKKK", ".KRKYKGKLLLLLLK", ".KKKKKKKKKKKKKK", ".KWWWWWWWWWWWWK", ".KWBBBBWWWWWWWK",
    ".KWBBBBWLLLLLWK", ".KWBBBBWWWWWWWK", ".KWWWWWWLLLLLWK", ".KWWWWWWWWWWWWK", ".KKKKKKKKKKKKKK",
  ],
  cube: [
    "", "", ".......KK", ".....KKWWKK", "...KKWWWWWWKK", "..KLKKWWWWKKAK", "..KLLLKKKKAAAK", "..KLLLLLKAAAAK",
    "..KLLLLLKAAAAK", "..KLLLLLKAAAAK", "...KKLLLKAAKK", ".....KKLKKK", ".......KK",
  ],
  pencil: [
    "", "", "...........KKK", "..........KRRRK", ".........KYKRRK", "........KYYYKK", ".......KYYYK",
    "......KYYYK", ".....KYYYK", "....KWYYK", "....KWWK", "...KKKK", "...KK",
  ],
  chart: [
    "", "", "..K", "..K.........KK", "..K.........KK", "..K......KK.KK", "..K......KK.KK", "..K...KK.KK.KK",
    "..K...KK.KK.KK", "..K.KKKK.KK.KK", "..K.KBKK.GK.AK", "..KKKKKKKKKKKKK",
  ],
  terminal: [
    "", "", ".KKKKKKKKKKKKKK", ".KLLLLLLLLLLLLK", ".KKKKKKKKKKKKKK", ".KBBBBBBBBBBBBK", ".KBGBBBBBBBBBBK",
    ".KBBGBBBBBBBBBK", ".KBGBBWWWWBBBBK", ".KBBBBBBBBBBBBK", ".KBBBBBBBBBBBBK", ".KKKKKKKKKKKKKK",
  ],
  robot: [
    "", ".......KK", ".......KY", "....KKKKKKKK", "...KLLLLLLLLK", "...KLWWLLWWLK", "...KLWKLLWKLK",
    "...KLLLLLLLLK", "...KLLKKKKLLK", "....KKKKKKKK", "...KAAAAAAAAK", "..KKAAAAAAAAKK", "...KKKKKKKKKK",
  ],
  server: [
    "", "...KKKKKKKKKK", "...KLLLLLLLGK", "...KLKKKKLLLK", "...KKKKKKKKKK", "...KLLLLLLLYK", "...KLKKKKLLLK",
    "...KKKKKKKKKK", "...KLLLLLLLGK", "...KLKKKKLLLK", "...KKKKKKKKKK", "......KK", "....KKKKKK",
  ],
  coins: [
    "", "", ".........KKKK", "........KYYYYK", "........KYWYYK", "...KKKK.KYYYYK", "..KYYYYK.KKKK", "..KYWYYK",
    "..KYYYYKKKKK", "...KKKKYYYYYK", "......KYWYYYK", "......KYYYYYK", ".......KKKKK",
  ],
  clapper: [
    "", "", "..KKKKKKKKKKKK", "..KWKWKWKWKWKK", "..KKKKKKKKKKKK", "..KLLLLLLLLLLK", "..KLLLLRLLLLLK",
    "..KLLLLRRLLLLK", "..KLLLLRRRLLLK", "..KLLLLRRLLLLK", "..KLLLLRLLLLLK", "..KKKKKKKKKKKK",
  ],
  briefcase: [
    "", "", "......KKKK", ".....KK..KK", "..KKKKKKKKKKKK", "..KAAAAAAAAAAK", "..KAAAAAAAAAAK",
    "..KKKKKYYKKKKK", "..KAAAAYYAAAAK", "..KAAAAAAAAAAK", "..KAAAAAAAAAAK", "..KKKKKKKKKKKK",
  ],
  mug: [
    "", ".....W..W", "....W..W", ".....W..W", "...KKKKKKKK", "...KLLLLLLKKK", "...KLLLLLLK.K",
    "...KLLRRLLK.K", "...KLLRRLLKKK", "...KLLLLLLK", "...KLLLLLLK", "....KKKKKK", "..KKKKKKKKKK",
  ],
  envelope: [
    "", "", "", ".KKKKKKKKKKKKKK", ".KKWWWWWWWWWWKK", ".KWKWWWWWWWWKWK", ".KWWKWWWWWWKWWK", ".KWWWKKRRKKWWWK",
    ".KWWWWWKKWWWWWK", ".KWWWWWWWWWWWWK", ".KWWWWWWWWWWWWK", ".KKKKKKKKKKKKKK",
  ],
  bag: [
    "", ".....KKKKK", "....KK...KK", "....K.....K", "..KKKKKKKKKKK", "..KAAAAAAAAAK", "..KAAAAAAAAAK",
    "..KAAAKKKAAAK", "..KAAAAAAAAAK", "..KAAAAAAAAAK", "..KAAAAAAAAAK", "..KKKKKKKKKKK",
  ],
  book: [
    "", "", "..KKKKKKKKKKK", "..KBBBBBBBBBKK", "..KBWWWWWWWBKK", "..KBBBBBBBBBKK", "..KBBBBBBBBBKK",
    "..KBBBBBBBBBKK", "..KBBBBBBBBBKK", "..KBBBBBBBBBKK", "..KKKKKKKKKKWK", "...KWWWWWWWWWK", "...KKKKKKKKKKK",
  ],
  heart: [
    "", "", "...KKK...KKK", "..KRRRK.KRRRK", ".KRWRRRKRRRRRK", ".KRWRRRRRRRRRK", ".KRRRRRRRRRRRK", "..KRRRRRRRRRK",
    "...KRRRRRRRK", "....KRRRRRK", ".....KRRRK", "......KRK", ".......K",
  ],
  box: [
    "", "", "..KKKKKKKKKKKK", "..KYYYYYYYYYYK", "..KYYYYYYYYYYK", "..KKKKKKKKKKKK", "...KLLLLLLLLK", "...KLLLKKLLLK",
    "...KLLLLLLLLK", "...KLLLLLLLLK", "...KLLLLLLLLK", "...KKKKKKKKKK",
  ],
};

export const PROP_WIDTH = 16;
export const PROP_HEIGHT = 14;

export const PROP_NAMES: readonly string[] = Object.keys(PROPS);

export type PropRun = { letter: string; x: number; y: number; length: number };

const runsCache = new Map<string, PropRun[]>();

/** A prop as horizontal runs of one letter; an unknown name draws the box. */
export function propRuns(name: string): PropRun[] {
  const key = Object.prototype.hasOwnProperty.call(PROPS, name) ? name : "box";
  const known = runsCache.get(key);
  if (known) return known;
  const runs: PropRun[] = [];
  PROPS[key].forEach((row, y) => {
    let x = 0;
    while (x < row.length) {
      const letter = row[x];
      let end = x + 1;
      while (end < row.length && row[end] === letter) end += 1;
      if (letter !== ".") runs.push({ letter, x, y, length: end - x });
      x = end;
    }
  });
  runsCache.set(key, runs);
  return runs;
}

export function propRows(name: string): string[] {
  return PROPS[Object.prototype.hasOwnProperty.call(PROPS, name) ? name : "box"];
}
