import { useEffect, useRef, useState } from "react";
import { countLabel } from "../i18n/format";
import { bilingual, LanguageStore, pick } from "../i18n/language";
import { SITE_URL } from "../config/site";
import { MarkdownDocument } from "../source-detail/MarkdownDocument";
import { headerFields, newId } from "./draft";
import { FieldProblems, type FieldProps } from "./fields";
import { byteSize, formatSize, LIMITS, parseRepo } from "./rules";
import { bodyOf, rebuildHeader, replaceBody } from "./skillFile";
import { isExampleBody, TEMPLATE_KINDS, templateBody } from "./templates";
import { GITHUB_HOST, SITE_HOST } from "../config/site";
import { readPicked } from "./transfer";

function useWide(): boolean {
  const query = "(min-width: 1320px)";
  const [wide, setWide] = useState(() => typeof window.matchMedia === "function" && window.matchMedia(query).matches);
  useEffect(() => {
    if (typeof window.matchMedia !== "function") return;
    const list = window.matchMedia(query);
    const listen = () => setWide(list.matches);
    list.addEventListener?.("change", listen);
    return () => list.removeEventListener?.("change", listen);
  }, []);
  return wide;
}

const cleanName = (name: string) => name.replace(/[^A-Za-z0-9_.\-/]/g, "-");

function freeName(paths: Set<string>): string {
  if (!paths.has("examples.md")) return "examples.md";
  for (let n = 2; ; n += 1) if (!paths.has(`examples-${n}.md`)) return `examples-${n}.md`;
}

function FilesSection({ draft, problems, onChange, notify }: FieldProps & { notify: (text: string) => void }) {
  const [editing, setEditing] = useState<string | null>(null);
  const picker = useRef<HTMLInputElement | null>(null);
  const total = byteSize(draft.skill) + draft.files.reduce((sum, file) => sum + byteSize(file.content), 0);
  const hasProblem = problems.some((problem) => problem.field === "files");
  const setFile = (id: string, patch: Partial<{ path: string; content: string }>) =>
    onChange({ files: draft.files.map((file) => (file.id === id ? { ...file, ...patch } : file)) });
  return (
    <details className="dev-files" open={draft.files.length > 0 || hasProblem || undefined}>
      <summary>{bilingual("Add files", "Dosya ekle")}</summary>
      <small>
        {bilingual(
          "Examples, reference notes or scripts that sit next to the instructions. Text files only.",
          "Talimatların yanında duran örnekler, başvuru notları ya da betikler. Yalnız metin dosyaları.",
        )}
      </small>
      <FieldProblems problems={problems} field="files" />
      <ul className="dev-file-list" id="dev-field-files" tabIndex={-1}>
        {draft.files.map((file) => {
          const size = byteSize(file.content);
          return (
            <li key={file.id}>
              <input
                aria-label={bilingual("File name", "Dosya adı")}
                id={`dev-file-${file.id}`}
                value={file.path}
                onChange={(event) => setFile(file.id, { path: event.target.value })}
              />
              <span className="dev-size" data-over={size > LIMITS.fileBytes ? "" : undefined}>
                {formatSize(size)}
              </span>
              <button type="button" onClick={() => setEditing(editing === file.id ? null : file.id)}>
                {editing === file.id ? bilingual("Done", "Bitti") : bilingual("Edit", "Düzenle")}
              </button>
              <button type="button" aria-label={bilingual(`Remove ${file.path}`, `${file.path} kaldır`)} onClick={() => onChange({ files: draft.files.filter((item) => item.id !== file.id) })}>
                ×
              </button>
              {editing === file.id ? (
                <textarea
                  aria-label={bilingual(`Content of ${file.path}`, `${file.path} içeriği`)}
                  value={file.content}
                  rows={8}
                  onChange={(event) => setFile(file.id, { content: event.target.value })}
                />
              ) : null}
            </li>
          );
        })}
      </ul>
      <div className="dev-row">
        <button type="button" onClick={() => picker.current?.click()}>
          {bilingual("Add from computer", "Bilgisayardan ekle")}
        </button>
        <input
          ref={picker}
          type="file"
          multiple
          hidden
          onChange={async (event) => {
            const chosen = Array.from(event.target.files ?? []);
            event.target.value = "";
            const read = await readPicked(chosen);
            const text = read.filter((file) => file.text !== null && !file.text.includes("\u0000"));
            const skipped = chosen.length - text.length;
            onChange({ files: [...draft.files, ...text.map((file) => ({ id: newId(), path: cleanName(file.path.split("/").pop() ?? file.path), content: file.text ?? "" }))] });
            if (skipped > 0)
              notify(
                bilingual(
                  `${countLabel(skipped, ["file", "files"], "dosya")} skipped: only text files can be added.`,
                  `${countLabel(skipped, ["file", "files"], "dosya")} atlandı: yalnız metin dosyaları eklenebilir.`,
                ),
              );
          }}
        />
        <button
          type="button"
          onClick={() => {
            const path = freeName(new Set(draft.files.map((file) => file.path)));
            const id = newId();
            onChange({ files: [...draft.files, { id, path, content: "" }] });
            setEditing(id);
            requestAnimationFrame(() => {
              const input = document.getElementById(`dev-file-${id}`) as HTMLInputElement | null;
              input?.focus();
              input?.select();
            });
          }}
        >
          {bilingual("New empty file", "Yeni boş dosya")}
        </button>
        <span>{bilingual(`${formatSize(total)} in total`, `toplam ${formatSize(total)}`)}</span>
      </div>
    </details>
  );
}

/** Step 2 of a written draft: the instructions, their preview, extra files and the whole file. */
export function StepInstructions(props: FieldProps & { notify: (text: string) => void }) {
  const { draft, problems, onChange, advancedOpen, setAdvancedOpen } = props;
  const wide = useWide();
  const [preview, setPreview] = useState(false);
  const body = bodyOf(draft.skill);
  const example = isExampleBody(body, draft.title);
  const headerMatches = rebuildHeader(draft.skill, headerFields(draft)) === draft.skill;
  const setBody = (text: string) => onChange({ skill: replaceBody(draft.skill, text, headerFields(draft)) });
  const previewPane = (
    <div className="dev-preview" aria-label={bilingual("Preview", "Önizle")}>
      {body.trim() ? <MarkdownDocument text={body} base={SITE_URL} /> : <p>{bilingual("Nothing to preview yet.", "Henüz önizlenecek bir şey yok.")}</p>}
    </div>
  );
  return (
    <div className="dev-step-body">
      {example ? (
        <div className="dev-examples" role="group" aria-label={bilingual("Start from an example", "Bir örnekle başla")}>
          <span className="dev-label">{bilingual("Start from an example", "Bir örnekle başla")}</span>
          {TEMPLATE_KINDS.map((template) => (
            <button key={template.kind} type="button" onClick={() => setBody(templateBody(template.kind, LanguageStore.language(), draft.title))}>
              <strong>{pick(template.label)}</strong>
              <small>{pick(template.description)}</small>
            </button>
          ))}
        </div>
      ) : null}
      <div className="dev-field">
        <div className="dev-row">
          <label htmlFor="dev-field-skill">{bilingual("Instructions for the agent", "Ajan için talimatlar")}</label>
          <button type="button" className="dev-link" onClick={() => setPreview((value) => !value)}>
            {preview ? (wide ? bilingual("Hide preview", "Önizlemeyi gizle") : bilingual("Back to writing", "Yazmaya dön")) : bilingual("Preview", "Önizle")}
          </button>
        </div>
        <div className="dev-editor" data-split={preview && wide ? "" : undefined}>
          {!preview || wide ? <textarea id="dev-field-skill" rows={18} value={body} onChange={(event) => setBody(event.target.value)} /> : null}
          {preview ? previewPane : null}
        </div>
        <FieldProblems problems={problems} field="skill" />
        <small>
          {bilingual(
            "Tell the agent when to use this skill, the steps to follow and an example. Markdown works: # for headings, - for lists.",
            "Ajana bu skill’i ne zaman kullanacağını, izleyeceği adımları ve bir örneği anlat. Markdown çalışır: başlık için #, liste için -.",
          )}
        </small>
      </div>
      <FilesSection {...props} />
      <details className="dev-advanced" open={advancedOpen} onToggle={(event) => setAdvancedOpen((event.target as HTMLDetailsElement).open)}>
        <summary>{bilingual("Advanced: the whole SKILL.md file", "Gelişmiş: SKILL.md dosyasının tamamı")}</summary>
        <small>
          {bilingual(
            "The header at the top (between the --- lines) is written for you from step 1. Keys you add yourself, like license, are kept.",
            "Üstteki başlık (--- satırları arası) 1. adımdan senin için yazılır. Kendin eklediğin license gibi anahtarlar korunur.",
          )}
        </small>
        <div className="dev-row">
          <span>{headerMatches ? bilingual("Header matches step 1", "Başlık 1. adımla aynı") : bilingual("The header differs from step 1.", "Başlık 1. adımdan farklı.")}</span>
          <button type="button" onClick={() => onChange({ skill: rebuildHeader(draft.skill, headerFields(draft)) })}>
            {bilingual("Rebuild header", "Başlığı yeniden oluştur")}
          </button>
        </div>
        <textarea id="dev-field-raw" aria-label="SKILL.md" rows={14} value={draft.skill} onChange={(event) => onChange({ skill: event.target.value })} />
        <FieldProblems problems={problems} field="raw" />
      </details>
    </div>
  );
}

/** Step 2 of a GitHub draft: the repository that holds the skill. */
export function StepRepository({ draft, problems, onChange }: FieldProps) {
  const parsed = parseRepo(draft.repo);
  const typed = draft.repo.trim();
  const home = /^(?:https?:\/\/)?(?:www\.)?github\.com\/?$/i.test(typed);
  return (
    <div className="dev-step-body">
      <div className="dev-field">
        <label htmlFor="dev-field-repo">{bilingual("Link to the repository", "Deponun bağlantısı")}</label>
        <input id="dev-field-repo" value={draft.repo} maxLength={300} placeholder={`https://${GITHUB_HOST}/owner/name`} onChange={(event) => onChange({ repo: event.target.value })} />
        {parsed ? (
          <p className="dev-ok">
            <strong>{`${GITHUB_HOST}/${parsed}`}</strong>{" "}
            {bilingual(`Looks right. ${SITE_HOST} checks the repository when you publish.`, `Doğru görünüyor. ${SITE_HOST} depoyu yayınladığında kontrol eder.`)}
          </p>
        ) : typed.length > 8 && !home ? (
          <p className="dev-error">
            {bilingual(
              `This doesn’t look like a GitHub repository yet. It should look like ${GITHUB_HOST}/owner/name.`,
              `Bu henüz bir GitHub deposuna benzemiyor. ${GITHUB_HOST}/kullanici/ad gibi olmalı.`,
            )}
          </p>
        ) : null}
        <FieldProblems problems={problems} field="repo" />
        <small>{bilingual("The repository must be public and have a SKILL.md file in it.", "Depo herkese açık olmalı ve içinde bir SKILL.md dosyası bulunmalı.")}</small>
      </div>
      <ol className="dev-hints">
        <li>{bilingual("Put your SKILL.md (and any extra files) in a public GitHub repository.", "SKILL.md’ni (ve varsa ek dosyaları) herkese açık bir GitHub deposuna koy.")}</li>
        <li>{bilingual("Copy the repository’s address from your browser and paste it above.", "Deponun adresini tarayıcından kopyalayıp yukarı yapıştır.")}</li>
      </ol>
    </div>
  );
}
