import { KNOWN_AGENT_IDS } from "../desktop/agents";
import { countLabel } from "../i18n/format";
import { bilingual } from "../i18n/language";
import { DEFAULT_CATEGORY, isDraftCategory } from "./categories";
import { createDraft, headerFields, newId, updateDraft, type Draft } from "./draft";
import { addTag, slugFromTitle } from "./rules";
import { bodyOf, importedHeader, rebuildHeader } from "./skillFile";

/** A picked file as read: its path inside the pick and its text, or null when it is not text. */
export type PickedFile = { path: string; text: string | null };

const MAX_PICKED = 200;
const MAX_TEXT_BYTES = 1_000_000;

const inHiddenFolder = (path: string) => path.split("/").slice(0, -1).some((segment) => segment.startsWith("."));

/** Reads the first 200 picked files as text, skipping files inside hidden folders; big or unreadable files count as binary. */
export async function readPicked(files: readonly File[]): Promise<PickedFile[]> {
  const picked: PickedFile[] = [];
  for (const file of files.slice(0, MAX_PICKED)) {
    const path = (file.webkitRelativePath || file.name).replace(/\\/g, "/");
    if (inHiddenFolder(path)) continue;
    let text: string | null = null;
    if (file.size <= MAX_TEXT_BYTES) {
      try {
        text = await file.text();
      } catch {
        text = null;
      }
    }
    picked.push({ path, text });
  }
  return picked;
}

const BINARY_NAME = /\.(?:png|jpe?g|gif|webp|ico|bmp|pdf|zip|gz|tgz|7z|rar|exe|dll|so|dylib|bin|woff2?|ttf|otf|mp3|mp4|mov|wav|ogg)$/i;
const SKILL_NAME = /(?:^|\/)skill\.md$/i;
const TEXT_NAME = /\.(?:md|markdown|txt)$/i;

export type ImportResult = { ok: true; draft: Draft; leftOut: number; message: string } | { ok: false; reason: "empty" | "no-skill-md"; message: string };

export function importFailureText(reason: "empty" | "no-skill-md"): string {
  return reason === "empty"
    ? bilingual("Nothing could be read from what you chose.", "Seçtiğinden hiçbir şey okunamadı.")
    : bilingual(
        "No SKILL.md file was found there. Choose the file itself or the folder that holds it.",
        "Orada SKILL.md dosyası bulunamadı. Dosyanın kendisini ya da onu içeren klasörü seç.",
      );
}

function titleFrom(body: string, name: string): string {
  const heading = /^# (.+)$/m.exec(body)?.[1]?.trim();
  if (heading && heading.length <= 60) return heading;
  const spaced = name.replace(/[-_]/g, " ");
  return (spaced.charAt(0).toLocaleUpperCase() + spaced.slice(1)).slice(0, 60);
}

/** Makes a written draft from a picked SKILL.md (or lone text file) and the files beside it. */
export function importPicked(picked: readonly PickedFile[], now = Date.now()): ImportResult {
  const files = picked
    .map((file) => ({ ...file, path: file.path.replace(/\\/g, "/").replace(/^\/+/, "") }))
    .filter((file) => file.path !== "");
  if (files.length === 0) return { ok: false, reason: "empty", message: importFailureText("empty") };
  const depth = (path: string) => path.split("/").length;
  const skillFiles = files.filter((file) => SKILL_NAME.test(file.path) && file.text !== null);
  const skill =
    skillFiles.sort((a, b) => depth(a.path) - depth(b.path))[0] ??
    (files.length === 1 && TEXT_NAME.test(files[0].path) && files[0].text !== null ? files[0] : undefined);
  if (!skill || skill.text === null) return { ok: false, reason: "no-skill-md", message: importFailureText("no-skill-md") };

  const folder = skill.path.includes("/") ? skill.path.slice(0, skill.path.lastIndexOf("/") + 1) : "";
  let leftOut = 0;
  const extra: Draft["files"] = [];
  for (const file of files) {
    if (file === skill) continue;
    const path = folder && file.path.startsWith(folder) ? file.path.slice(folder.length) : file.path;
    const hidden = path.split("/").some((segment) => segment.startsWith("."));
    const binary = BINARY_NAME.test(path) || file.text === null || file.text.includes("\u0000");
    if (hidden || binary || SKILL_NAME.test(path)) {
      leftOut += 1;
      continue;
    }
    extra.push({ id: newId(), path, content: file.text ?? "" });
  }

  const text = skill.text.replace(/\r\n/g, "\n");
  const header = importedHeader(text);
  let tags: string[] = [];
  for (const tag of header.tags) tags = addTag(tags, tag);
  const known = header.agents.filter((id) => KNOWN_AGENT_IDS.includes(id));
  const base: Draft = {
    ...createDraft("write", now),
    skill: text,
    files: extra,
    category: isDraftCategory(header.category) ? header.category : DEFAULT_CATEGORY,
    tags,
    agents: known.length > 0 ? [...new Set(known)] : [...KNOWN_AGENT_IDS],
    summary: header.description.replace(/\s+/g, " ").trim(),
  };
  let draft = updateDraft(base, { title: titleFrom(bodyOf(text), header.name) }, false, now);
  if (header.name && slugFromTitle(header.name) !== slugFromTitle(draft.title))
    draft = { ...draft, slug: slugFromTitle(header.name), slugEdited: true };
  draft = { ...draft, skill: rebuildHeader(draft.skill, headerFields(draft)) };
  const message =
    leftOut > 0
      ? bilingual(
          `Imported. ${countLabel(leftOut, ["file was", "files were"], "dosya")} left out (hidden, not text, or a second SKILL.md).`,
          `İçe aktarıldı. ${countLabel(leftOut, ["file was", "files were"], "dosya")} dışarıda bırakıldı (gizli, metin değil ya da ikinci bir SKILL.md).`,
        )
      : bilingual("Imported. Check the details, then continue.", "İçe aktarıldı. Bilgileri kontrol et, sonra devam et.");
  return { ok: true, draft, leftOut, message };
}

/** One file to download: its name and text. */
export type Download = { name: string; text: string; type: string };

/** The downloads of an export, SKILL.md first. */
export function exportFiles(draft: Draft): Download[] {
  return [
    { name: `${draft.slug || "skill"}-SKILL.md`, text: draft.skill, type: "text/markdown;charset=utf-8" },
    ...draft.files.map((file) => ({ name: file.path.split("/").pop() || "file.txt", text: file.content, type: "text/plain;charset=utf-8" })),
  ];
}

export function exportMessage(draft: Draft): string {
  const extra = draft.files.length;
  if (extra === 0) return bilingual("SKILL.md is downloading.", "SKILL.md indiriliyor.");
  const count = countLabel(extra, ["file", "files"], "dosya");
  return bilingual(`SKILL.md and ${count} are downloading.`, `SKILL.md ve ${count} indiriliyor.`);
}

function download(file: Download): void {
  const url = URL.createObjectURL(new Blob([file.text], { type: file.type }));
  const link = document.createElement("a");
  link.href = url;
  link.download = file.name;
  link.rel = "noopener";
  document.body.appendChild(link);
  link.click();
  link.remove();
  window.setTimeout(() => URL.revokeObjectURL(url), 1000);
}

/** Downloads SKILL.md and then each extra file, one every 250 ms; answers the message to show. */
export function exportDraft(draft: Draft, save: (file: Download) => void = download): string {
  exportFiles(draft).forEach((file, index) => {
    if (index === 0) save(file);
    else window.setTimeout(() => save(file), index * 250);
  });
  return exportMessage(draft);
}
