import type { TextPair } from "../i18n/language";

/** What the companion says: lines by view and by event, and the spacing between them. */

const pair = (en: string, tr: string): TextPair => ({ en, tr });
const same = (text: string): TextPair => ({ en: text, tr: text });

export const VIEW_LINES: Record<string, TextPair[]> = {
  library: [pair("Pick a skill, I’ll wait", "Bir skill seç, beklerim"), pair("That one looks useful", "Şu işe yarar gibi"), pair("Search, I’ll watch", "Ara, ben izlerim")],
  explore: [pair("Bundles save time", "Paketler zaman kazandırır"), pair("Staff picks are good", "Seçkiler iyidir")],
  benchmark: [pair("Where do I rank?", "Ben kaçıncıyım?"), pair("The race is on", "Yarış başladı")],
  community: [pair("Ask anything", "Ne istersen sor"), pair("Show your setup", "Kurulumunu göster")],
  settings: [pair("Tidy agents, happy agents", "Düzenli ajan, mutlu ajan")],
  detail: [pair("Read the README first", "Önce README’ye bak"), pair("Looks solid", "Sağlam görünüyor")],
  account: [pair("Nice shelf", "Güzel raf")],
  developer: [pair("Write me a skill", "Bana bir skill yaz"), pair("Check the checklist", "Listeye bak")],
};

export type SpeechKey = "pet" | "thrown" | "wake" | "sleep" | "cheer" | "hello" | "error" | "trick";

export const EVENT_LINES: Record<SpeechKey, TextPair[]> = {
  pet: [pair("hehe", "hihi"), pair("again!", "yine!"), same("♥")],
  thrown: [pair("okay, okay", "tamam, tamam"), pair("ouch", "ah"), pair("rude", "kırıldım"), pair("one sec…", "bir saniye…")],
  wake: [pair("…huh?", "…ha?"), pair("I’m up!", "Uyandım!")],
  sleep: [same("z z z")],
  cheer: [pair("Installed!", "Kuruldu!")],
  hello: [pair("Oh, hi!", "A, selam!"), pair("You’re back", "Döndün")],
  error: [pair("Hmm, that failed", "Hmm, olmadı")],
  trick: [pair("ta-da", "tadaa")],
};

export const EVENT_GAP_MS = 6000;
export const VIEW_GAP_MS = 60000;

/** Keeps lines apart: an event line 6 s after any line, a view line only 60 s after any line. */
export class LineSpacer {
  private last: number;

  constructor(start: number) {
    this.last = start;
  }

  /** Whether a line of the kind may be said at `now`; when it may, the time is taken as the last line. */
  take(kind: "event" | "view", now: number): boolean {
    if (now - this.last < (kind === "event" ? EVENT_GAP_MS : VIEW_GAP_MS)) return false;
    this.last = now;
    return true;
  }
}

/** One line of a list, chosen at random. */
export function chooseLine(lines: TextPair[] | undefined, random: () => number): TextPair | null {
  if (!lines || lines.length === 0) return null;
  return lines[Math.floor(random() * lines.length)] ?? lines[0];
}
