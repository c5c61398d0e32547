import { readJson, writeJson } from "../lib/storage";

export type Experience = { version: 1; welcomeDone: boolean; inspected: boolean; motion: "full" | "reduced" };

const KEY = "quv-experience-v1";

export function readExperience(): Experience {
  const value = readJson(KEY);
  const record = value && typeof value === "object" ? (value as Record<string, unknown>) : {};
  const current = record.version === 1;
  return {
    version: 1,
    welcomeDone: current && record.welcomeDone === true,
    inspected: current && record.inspected === true,
    motion: record.motion === "reduced" ? "reduced" : "full",
  };
}

/** Writes the whole record and, once written, mirrors its motion on the document; answers whether the write succeeded. */
export function writeExperience(experience: Experience): boolean {
  const ok = writeJson(KEY, experience);
  if (ok) document.documentElement.dataset.motion = experience.motion;
  return ok;
}
