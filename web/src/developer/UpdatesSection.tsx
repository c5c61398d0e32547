import { useCallback, useEffect, useRef, useState } from "react";
import { formatShortDate } from "../i18n/format";
import { bilingual, useLanguage } from "../i18n/language";
import { useServices } from "../services";
import { SITE_HOST } from "../config/site";
import { errorText, fieldErrors, toSiteError, type SiteError } from "../site/errors";
import { Button } from "../ui/Button";
import { postTime, skillUpdateKey } from "../updates/posts";
import type { Submission } from "./rows";

export type AnnouncedUpdate = { skill: string; title?: string; version?: string; at?: number; note?: string; status?: string };
type Choice = { id: string; label: string };

const VERSION = /^[A-Za-z0-9_.+-]{1,40}$/;
const NOTE_MAX = 500;

function readUpdates(value: unknown): AnnouncedUpdate[] {
  const items = Array.isArray(value) ? value : Array.isArray((value as { items?: unknown })?.items) ? (value as { items: unknown[] }).items : [];
  return items.filter((item): item is AnnouncedUpdate => item !== null && typeof item === "object" && typeof (item as AnnouncedUpdate).skill === "string");
}

/** The repositories of the user's live free submissions: lower-cased, distinct, sorted, at most six. */
export function liveRepos(submissions: readonly Submission[]): string[] {
  return [...new Set(submissions.filter((item) => item.status === "live").map((item) => item.repo.toLowerCase()))].sort().slice(0, 6);
}

function statusText(status: string | undefined): string {
  if (status === "review") return bilingual("In review", "İncelemede");
  if (status === "published") return bilingual("Published", "Yayında");
  if (status === "rejected") return bilingual("Not accepted", "Kabul edilmedi");
  return bilingual("Unknown", "Bilinmiyor");
}

/** "Updates": announcing a new version of a skill shared from GitHub, and the earlier announcements. */
export function UpdatesSection({ submissions }: { submissions: readonly Submission[] }) {
  useLanguage();
  const { siteExtras, desktop } = useServices();
  const [list, setList] = useState<{ status: "loading" } | { status: "offline" } | { status: "hidden" } | { status: "ready"; items: AnnouncedUpdate[] }>({
    status: "loading",
  });
  const [found, setFound] = useState<Choice[]>([]);
  const [form, setForm] = useState<{ skill: string; version: string; note: string } | null>(null);
  const [errors, setErrors] = useState<Record<string, string>>({});
  const [sending, setSending] = useState(false);
  const [notice, setNotice] = useState<string | null>(null);
  const repos = liveRepos(submissions).join(" ");
  const lookup = useRef(0);

  const load = useCallback(() => {
    setList({ status: "loading" });
    siteExtras.siteMyUpdates().then(
      (value) => setList({ status: "ready", items: readUpdates(value) }),
      (failure: unknown) => {
        const error = toSiteError(failure);
        setList({ status: error.kind === "offline" || error.kind === "timeout" ? "offline" : "hidden" });
      },
    );
  }, [siteExtras]);
  useEffect(load, [load]);

  useEffect(() => {
    const number = ++lookup.current;
    const wanted = repos ? repos.split(" ") : [];
    void Promise.all(
      wanted.map((repo) =>
        desktop
          .query({ search: repo.split("/")[1] ?? repo, kind: "skill", category: "", author: "", tag: "", onlyReady: false, favoritesOnly: false, sort: "recommended", page: 0, pageSize: 24 })
          .then((page) =>
            page.items
              .filter((item) => typeof item.repo === "string" && item.repo.toLowerCase() === repo)
              .map((item) => ({ id: skillUpdateKey(item.id) ?? "", label: item.name }))
              .filter((choice) => choice.id.startsWith("k:")),
          )
          .catch(() => [] as Choice[]),
      ),
    ).then((results) => {
      if (number === lookup.current) setFound(results.flat());
    });
  }, [repos, desktop]);

  const items = list.status === "ready" ? list.items : [];
  const byId = new Map<string, Choice>();
  for (const choice of found) if (!byId.has(choice.id)) byId.set(choice.id, choice);
  for (const item of items)
    if (/^k:[A-Za-z0-9][A-Za-z0-9._-]*$/.test(item.skill) && !byId.has(item.skill)) byId.set(item.skill, { id: item.skill, label: item.title || item.skill.slice(2) });
  const choices = [...byId.values()].sort((a, b) => a.label.localeCompare(b.label));

  const open = () => {
    setErrors({});
    setNotice(null);
    setForm({ skill: choices.length === 1 ? choices[0].id : "", version: "", note: "" });
  };

  const send = async () => {
    if (!form) return;
    const found: Record<string, string> = {};
    const version = form.version.trim();
    const note = form.note.trim();
    if (!form.skill) found.skill = bilingual("Choose the skill you updated.", "Güncellediğin skill’i seç.");
    if (version && !VERSION.test(version))
      found.version = bilingual(
        "Use letters, digits and . _ + - only, up to 40 characters (for example 1.4.0).",
        "Yalnız harf, rakam ve . _ + - kullan, en çok 40 karakter (ör. 1.4.0).",
      );
    if (note.length < 3) found.note = bilingual("Say in a few words what changed.", "Neyin değiştiğini birkaç sözcükle yaz.");
    else if (note.length > NOTE_MAX) found.note = bilingual(`Keep it under ${NOTE_MAX} characters.`, `${NOTE_MAX} karakterin altında tut.`);
    setErrors(found);
    if (Object.keys(found).length > 0) return;
    setSending(true);
    try {
      const answer = (await siteExtras.siteAnnounceUpdate({ skill: form.skill, version: version || null, note })) as { version?: string } | null;
      const sent = answer?.version ?? version;
      setForm(null);
      setNotice(
        bilingual(
          `Version ${sent} was sent for review. It appears on the skill’s page once it is approved.`,
          `${sent} sürümü incelemeye gönderildi. Onaylanınca skill’in sayfasında görünür.`,
        ),
      );
      load();
    } catch (failure) {
      const error: SiteError = toSiteError(failure);
      const fields = fieldErrors(error);
      if (error.kind === "notFound" && (error.field === "skill" || !error.field))
        fields.skill = bilingual(`This skill is not linked to your account on ${SITE_HOST}.`, `Bu skill ${SITE_HOST}’daki hesabına bağlı değil.`);
      if (error.kind === "conflict")
        fields.version = bilingual("This version was already announced. Use a new version name.", "Bu sürüm zaten bildirildi. Yeni bir sürüm adı kullan.");
      setErrors(Object.keys(fields).length > 0 ? fields : { other: errorText(error) });
    } finally {
      setSending(false);
    }
  };

  if (list.status === "hidden") return null;
  return (
    <section className="dev-updates" aria-labelledby="dev-updates-title">
      <h2 id="dev-updates-title">{bilingual("Updates", "Güncellemeler")}</h2>
      <p>
        {bilingual(
          "Tell people what changed in a skill you shared. QUV reviews each update, then measures the new version.",
          "Paylaştığın bir skill’de neyin değiştiğini anlat. QUV her güncellemeyi inceler, sonra yeni sürümü ölçer.",
        )}
      </p>
      {list.status === "loading" ? <p role="status">{bilingual("Checking your updates…", "Güncellemelerin kontrol ediliyor…")}</p> : null}
      {list.status === "offline" ? (
        <p>
          {bilingual("Your updates can’t be checked while offline.", "Çevrimdışıyken güncellemelerin kontrol edilemiyor.")}{" "}
          <Button size="sm" onClick={load}>
            {bilingual("Try again", "Tekrar dene")}
          </Button>
        </p>
      ) : null}
      {notice ? <p role="status">{notice}</p> : null}
      {list.status === "ready" && !form ? <Button onClick={open}>{bilingual("Announce an update", "Güncelleme bildir")}</Button> : null}
      {list.status === "ready" && form ? (
        <form
          className="dev-update-form"
          onSubmit={(event) => {
            event.preventDefault();
            void send();
          }}
        >
          <label htmlFor="dev-update-skill">Skill</label>
          <select id="dev-update-skill" value={form.skill} disabled={choices.length === 0} onChange={(event) => setForm({ ...form, skill: event.target.value })}>
            <option value="">{bilingual("Choose a skill", "Bir skill seç")}</option>
            {choices.map((choice) => (
              <option key={choice.id} value={choice.id}>
                {choice.label}
              </option>
            ))}
          </select>
          {errors.skill ? <p className="dev-error">{errors.skill}</p> : null}
          {choices.length === 0 ? (
            <small>{bilingual("Skills you shared from GitHub show up here once they are listed in the catalog.", "GitHub’dan paylaştığın skill’ler katalogda listelenince burada görünür.")}</small>
          ) : null}
          <label htmlFor="dev-update-version">{bilingual("Version", "Sürüm")}</label>
          <input id="dev-update-version" value={form.version} maxLength={40} placeholder="1.4.0" onChange={(event) => setForm({ ...form, version: event.target.value })} />
          {errors.version ? <p className="dev-error">{errors.version}</p> : <small>{bilingual("Leave it empty to use today’s date.", "Boş bırakırsan bugünün tarihi kullanılır.")}</small>}
          <label htmlFor="dev-update-note">{bilingual("What changed", "Neler değişti")}</label>
          <textarea id="dev-update-note" rows={4} value={form.note} onChange={(event) => setForm({ ...form, note: event.target.value })} />
          <span className="dev-counter">{`${form.note.length}/${NOTE_MAX}`}</span>
          {errors.note ? (
            <p className="dev-error">{errors.note}</p>
          ) : (
            <small>{bilingual("Shown as written on the skill’s page, under Updates.", "Skill’in sayfasında, Güncellemeler altında yazdığın gibi görünür.")}</small>
          )}
          {errors.other ? <p className="dev-error">{errors.other}</p> : null}
          <div className="dev-row">
            <Button variant="primary" type="submit" loading={sending}>
              {bilingual("Send for review", "İncelemeye gönder")}
            </Button>
            <Button onClick={() => setForm(null)}>{bilingual("Cancel", "Vazgeç")}</Button>
          </div>
        </form>
      ) : null}
      {list.status === "ready" ? (
        items.length === 0 ? (
          <p>{bilingual("No updates announced yet.", "Henüz güncelleme bildirmedin.")}</p>
        ) : (
          <ul className="dev-update-list">
            {items.map((item, index) => {
              const at = postTime(item.at);
              return (
                <li key={`${item.skill}-${item.version ?? ""}-${index}`}>
                  <strong>{item.title || item.skill.replace(/^k:/, "")}</strong> {item.version ?? ""}
                  {at ? <span> · {formatShortDate(new Date(at))}</span> : null}
                  <span className="dev-status"> · {statusText(item.status)}</span>
                  {item.note ? <p>{item.note}</p> : null}
                </li>
              );
            })}
          </ul>
        )
      ) : null}
    </section>
  );
}
