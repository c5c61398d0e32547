import { readJson, writeJson } from "../lib/storage";
import { readDraft, type Draft } from "./draft";

export const DRAFTS_KEY = "quv-dev-drafts-v1";

/** The drafts kept in local storage, newest first. */
export const DraftStore = {
  /** Every readable record; anything but an array reads as no drafts. */
  load(now = Date.now()): Draft[] {
    const stored = readJson(DRAFTS_KEY);
    if (!Array.isArray(stored)) return [];
    return stored.map((record) => readDraft(record, now)).filter((draft): draft is Draft => draft !== null);
  },
  /** Writes the whole list; answers whether storage took it. */
  save(drafts: readonly Draft[]): boolean {
    return writeJson(DRAFTS_KEY, drafts);
  },
};
