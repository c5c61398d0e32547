import topLevelDomainList from "../../../data/top-level-domains.json";
import { foldForMatching } from "../lib/foldForMatching";
import { classPattern } from "../lib/unicodeClasses";

const TOP_LEVEL_DOMAINS: ReadonlySet<string> = new Set(topLevelDomainList);

/**
 * The endings a first message to a stranger may never carry: a name ending in one is a link
 * whatever comes before it, "Xcode.app" and "install.sh" included.
 */
const LINK_ENDINGS: ReadonlySet<string> = new Set([
  "com", "net", "org", "io", "co", "me", "ly", "gg", "app", "dev", "xyz", "link", "info", "biz", "ru", "tr", "to", "sh",
]);

/**
 * Other top-level domains that are far more often a file's extension in a message ("SKILL.md",
 * "setup.py", "main.rs", "id_ed25519.pub"): such a name is a link only when a path or a port
 * follows it.
 */
const FILE_EXTENSIONS: ReadonlySet<string> = new Set([
  "ac", "am", "ar", "as", "cc", "cl", "cr", "cu", "do", "fish", "gd", "in", "java", "ls", "map", "md",
  "mk", "ml", "mm", "mo", "mov", "mp", "nu", "pl", "pm", "ps", "pub", "py", "rs", "sc", "so", "tf", "zip",
]);

/**
 * A character of a name's label: letters and digits by the shared table, "_" and "-". A character
 * the table's Unicode version does not know yet may be a newer script's letter, so it counts as one,
 * as on the host (lone surrogates never reach the host as such).
 */
const LABEL = `(?:[${classPattern("alphanumeric")}_\\-]|[^${classPattern("assigned")}\\u{d800}-\\u{dfff}])`;
const BLANK = `[${classPattern("spaceSeparator")}\t]`;

/** Defanged spellings of the dot and the colon that a reader still follows. */
const DEFANGED_DOT = /\[(?:\.|dot)\]|\((?:\.|dot)\)|\{(?:\.|dot)\}/gi;
const DEFANGED_COLON = /\[:\]/g;
/** "evil . com" and "evil .com" read as "evil.com"; a dot with blanks only after it ends a sentence. */
const SPACED_DOT = new RegExp(`${BLANK}+\\.${BLANK}*(?=${LABEL})`, "gu");
/** "https://", "hxxp://", "ftp://": any scheme a reader can type back. */
const SCHEME = /[a-z][a-z0-9+.-]*:\/\//i;
const NAME = new RegExp(`(?<!${LABEL})${LABEL}+(?:\\.${LABEL}+)+`, "gu");
const IPV6_RUN = new RegExp(`(?<!${LABEL}|:)[0-9a-f:]*:[0-9a-f:]*(?!${LABEL}|:)`, "giu");
const OCTET = /^[0-9]{1,3}$/;
const HEX_GROUP = /^[0-9a-f]{1,4}$/i;
const PATH_OR_PORT = /^(?:\/|:[0-9])/;

/**
 * A name of two or more labels: a link when it is an IPv4 address, starts with "www", has a link
 * ending after its first label, or ends in a top-level domain.
 */
function isLinkName(labels: string[], after: string): boolean {
  if (labels.length === 4 && labels.every((label) => OCTET.test(label) && Number(label) <= 255)) return true;
  if (labels[0].toLowerCase() === "www") return true;
  if (labels.slice(1).some((label) => LINK_ENDINGS.has(label.toLowerCase()))) return true;
  const suffix = labels[labels.length - 1].toLowerCase();
  if (!suffix.startsWith("xn--") && !TOP_LEVEL_DOMAINS.has(suffix)) return false;
  return !FILE_EXTENSIONS.has(suffix) || PATH_OR_PORT.test(after);
}

/** Groups of 1 to 4 hex digits joined by single colons; null when malformed. */
function hexGroups(text: string): number | null {
  if (text === "") return 0;
  const groups = text.split(":");
  return groups.every((group) => HEX_GROUP.test(group)) ? groups.length : null;
}

function isIpv6(run: string): boolean {
  if (!/[0-9]/.test(run)) return false;
  const gap = run.indexOf("::");
  if (gap < 0) return hexGroups(run) === 8;
  const left = hexGroups(run.slice(0, gap));
  const right = hexGroups(run.slice(gap + 2));
  return left !== null && right !== null && left + right <= 7;
}

/**
 * Whether a text holds a link, which a first message to someone one is not connected with may not,
 * as the host decides it: an address with any scheme ("https://", "hxxp://"), "www.", a bare domain
 * with any top-level domain ("evil.ai"), blanks or brackets around the dot ("evil . com",
 * "evil[.]com"), bare IPv4 and IPv6 addresses, read folded (foldForMatching: full-width,
 * mathematical and circled forms, "․" and "﹒" for the dot, invisible characters inside). A name
 * with one of the common link endings (".com", ".app", ".sh", ...) is a link even where it names a
 * file ("install.sh"). Version numbers, abbreviations and other file names ("notes.md") are no links.
 */
export function hasLink(text: string): boolean {
  const read = foldForMatching(text).replace(DEFANGED_DOT, ".").replace(DEFANGED_COLON, ":").replace(SPACED_DOT, ".");
  if (SCHEME.test(read)) return true;
  for (const name of read.matchAll(NAME)) {
    if (isLinkName(name[0].split("."), read.slice(name.index + name[0].length))) return true;
  }
  for (const run of read.matchAll(IPV6_RUN)) {
    if (isIpv6(run[0])) return true;
  }
  return false;
}
