function leadingNumber(part: string | undefined): number {
  const match = /^\d+/.exec(part ?? "");
  return match ? Number(match[0]) : 0;
}

function comparePreRelease(left: string, right: string): number {
  const a = left.split(".");
  const b = right.split(".");
  for (let i = 0; i < Math.max(a.length, b.length); i++) {
    if (a[i] === undefined) return -1;
    if (b[i] === undefined) return 1;
    const numericA = /^\d+$/.test(a[i]);
    const numericB = /^\d+$/.test(b[i]);
    let order: number;
    if (numericA && numericB) order = Math.sign(Number(a[i]) - Number(b[i]));
    else if (numericA !== numericB) order = numericA ? -1 : 1;
    else order = a[i] < b[i] ? -1 : a[i] > b[i] ? 1 : 0;
    if (order !== 0) return order;
  }
  return 0;
}

/**
 * Orders two version texts: -1, 0 or 1. A leading "v" and build metadata are ignored, missing parts
 * count as 0, a pre-release is below its release, and pre-releases compare identifier by identifier,
 * numeric ones as numbers (rc.10 above rc.9).
 */
export function compareVersions(left: string, right: string): -1 | 0 | 1 {
  const split = (text: string) => {
    const trimmed = text.trim().replace(/^[vV]/, "").split("+")[0];
    const dash = trimmed.indexOf("-");
    const core = dash < 0 ? trimmed : trimmed.slice(0, dash);
    const pre = dash < 0 ? null : trimmed.slice(dash + 1);
    const parts = core.split(".");
    return { numbers: [0, 1, 2].map((i) => leadingNumber(parts[i])), pre };
  };
  const a = split(left);
  const b = split(right);
  for (let i = 0; i < 3; i++) if (a.numbers[i] !== b.numbers[i]) return a.numbers[i] < b.numbers[i] ? -1 : 1;
  if (a.pre === b.pre) return 0;
  if (a.pre === null) return 1;
  if (b.pre === null) return -1;
  return comparePreRelease(a.pre, b.pre) as -1 | 0 | 1;
}
