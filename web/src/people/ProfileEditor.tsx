import { useEffect, useRef, useState } from "react";
import { AGENT_NAMES, agentName } from "../desktop/agents";
import { countLabel } from "../i18n/format";
import { bilingual, useLanguage } from "../i18n/language";
import { PICTURE_ACCEPT, prepareCommunityPicture, type PictureKind, type PictureTools } from "../lib/preparePicture";
import { pictureProblemText } from "../community/manage/PicturePicker";
import { useServices } from "../services";
import { SITE_HOST } from "../config/site";
import { toSiteError } from "../site/errors";
import { Button } from "../ui/Button";
import { Sheet } from "../ui/Dialog";
import { Identicon } from "../ui/Identicon";
import type { PeopleCommands, Profile } from "../site/people";
import { peopleErrorText } from "./errors";
import type { PeopleOps } from "./gate";
import { handleProblem, normalHandle } from "./handle";
import type { ShelfItem } from "../site/models";

const MOTTO_MAX = 80;
const BIO_MAX = 280;
const LINKS = 3;
const AGENTS_MAX = 6;
const PINS_MAX = 6;
const HANDLE_DAYS = 30;

type Line = { text: string; danger?: boolean } | null;

/** The form as it opens: the profile's texts, links padded to three, the first six agents, the chosen mascot. */
export function editForm(profile: Profile) {
  const links = (profile.links ?? []).slice(0, LINKS);
  return {
    motto: profile.motto ?? "",
    bio: profile.bio ?? "",
    links: [...links, ...Array.from({ length: LINKS - links.length }, () => "")],
    agents: (profile.agents ?? []).slice(0, AGENTS_MAX),
    mate: profile.chosenMate && profile.mate ? profile.mate : "",
  };
}

export function handleHint(text: string, current: string): string {
  const handle = normalHandle(text);
  if (!handle) return bilingual("Lower-case letters, digits and single underscores; 3 to 20 characters.", "Küçük harf, rakam ve tek alt çizgi; 3 ile 20 karakter.");
  const problem = handleProblem(handle);
  if (problem === "format")
    return bilingual("Use only lower-case letters, digits and single underscores; 3 to 20 characters.", "Yalnız küçük harf, rakam ve tek alt çizgi; 3 ile 20 karakter.");
  if (problem === "reserved") return bilingual("This name is reserved. Pick another one.", "Bu ad ayrılmış. Başka bir ad seç.");
  return handle === current ? bilingual("This is your handle.", "Bu senin kullanıcı adın.") : bilingual("Looks good.", "Uygun görünüyor.");
}

function PictureBlock({ kind, profile, commands, onChange, tools }: { kind: PictureKind; profile: Profile; commands: PeopleCommands; onChange: (path: string | null) => void; tools?: PictureTools }) {
  const { siteExtras } = useServices();
  const input = useRef<HTMLInputElement | null>(null);
  const [preview, setPreview] = useState<string | null>(null);
  const [current, setCurrent] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [line, setLine] = useState<Line>(null);
  const path = kind === "avatar" ? profile.avatar : profile.cover;
  const cover = kind === "cover";

  useEffect(() => {
    let live = true;
    setCurrent(null);
    if (path)
      void siteExtras.communityMedia(path).then((answer) => {
        if (live && typeof answer === "string") setCurrent(answer);
      });
    return () => {
      live = false;
    };
  }, [path, siteExtras]);

  const upload = async (file: File) => {
    setBusy(true);
    setLine({ text: bilingual("Preparing the picture…", "Görsel hazırlanıyor…") });
    try {
      const prepared = await prepareCommunityPicture(file, kind, tools);
      if (!prepared.ok) {
        setLine({ text: pictureProblemText(prepared.problem), danger: true });
        return;
      }
      setPreview(prepared.dataUrl);
      setLine({ text: bilingual("Uploading…", "Yükleniyor…") });
      const answer = await commands.pictureUpload(kind, prepared.dataUrl);
      onChange(typeof answer === "string" ? answer : ((answer as { path?: string } | null)?.path ?? path ?? null));
      setLine({ text: bilingual("Saved.", "Kaydedildi.") });
    } catch (failure) {
      setPreview(null);
      setLine({ text: peopleErrorText(toSiteError(failure), "picture"), danger: true });
    } finally {
      setBusy(false);
    }
  };

  const remove = async () => {
    setBusy(true);
    try {
      await commands.pictureRemove(kind);
      setPreview(null);
      onChange(null);
      setLine({ text: bilingual("Picture removed.", "Görsel kaldırıldı.") });
    } catch (failure) {
      setLine({ text: peopleErrorText(toSiteError(failure), "picture"), danger: true });
    } finally {
      setBusy(false);
    }
  };

  const shown = preview ?? current;
  return (
    <section className="profile-edit-block">
      <h3>{cover ? bilingual("Cover", "Kapak") : bilingual("Profile photo", "Profil fotoğrafı")}</h3>
      {shown ? <img src={shown} alt="" className={cover ? "profile-edit-cover" : "profile-edit-avatar"} /> : cover ? null : <Identicon name={profile.name} size={64} />}
      <small>
        {cover
          ? bilingual("Wide, shown at 1500 × 500. WebP, JPEG or PNG.", "Geniş, 1500 × 500 gösterilir. WebP, JPEG ya da PNG.")
          : bilingual("Square, shown at 512 × 512. WebP, JPEG or PNG.", "Kare, 512 × 512 gösterilir. WebP, JPEG ya da PNG.")}
      </small>
      <div className="profile-edit-row">
        <Button size="sm" disabled={busy} onClick={() => input.current?.click()}>
          {cover ? bilingual("Choose cover", "Kapak seç") : bilingual("Choose photo", "Fotoğraf seç")}
        </Button>
        {path || preview ? (
          <Button size="sm" variant="ghost" disabled={busy} onClick={() => void remove()}>
            {bilingual("Remove", "Kaldır")}
          </Button>
        ) : null}
      </div>
      <input
        ref={input}
        type="file"
        hidden
        accept={PICTURE_ACCEPT}
        data-testid={`profile-${kind}-file`}
        onChange={(event) => {
          const file = event.target.files?.[0];
          event.target.value = "";
          if (file) void upload(file);
        }}
      />
      {line ? (
        <p role="status" className={line.danger ? "profile-edit-error" : undefined}>
          {line.text}
        </p>
      ) : null}
    </section>
  );
}

function Showcase({ profile, commands, onProfile }: { profile: Profile; commands: PeopleCommands; onProfile: (profile: Profile) => void }) {
  const { site } = useServices();
  const [shelf, setShelf] = useState<ShelfItem[] | null>(null);
  const [failed, setFailed] = useState(false);
  const [busy, setBusy] = useState<string | null>(null);
  const [line, setLine] = useState<string | null>(null);
  useEffect(() => {
    site.siteShelf().then(
      (items) => setShelf(Array.isArray(items) ? items : []),
      () => setFailed(true),
    );
  }, [site]);
  const picks = new Set((profile.picks ?? []).map((pick) => pick.skill));
  const pin = async (id: string, on: boolean) => {
    setBusy(id);
    setLine(null);
    try {
      await commands.pin(id, on);
      try {
        onProfile(await commands.profile(null));
      } catch {
        // The profile stays as it was; the pin itself went through.
      }
    } catch (failure) {
      setLine(peopleErrorText(toSiteError(failure), "pin"));
    } finally {
      setBusy(null);
    }
  };
  return (
    <section className="profile-edit-block">
      <h3>{bilingual("Showcase", "Vitrin")}</h3>
      <small>
        {bilingual(`Pin up to ${PINS_MAX} skills from your favourites. ${picks.size} pinned.`, `Favorilerinden en fazla ${PINS_MAX} skill sabitle. ${picks.size} sabit.`)}
      </small>
      {failed ? <p>{bilingual("Your favourites could not load.", "Favorilerin yüklenemedi.")}</p> : null}
      {!failed && shelf === null ? <p role="status">{bilingual("Loading favourites…", "Favoriler yükleniyor…")}</p> : null}
      {shelf && shelf.length === 0 ? <p>{bilingual("No favourites yet. Favourite skills in Browse to pin them here.", "Henüz favori yok. Burada sabitlemek için Göz at’ta skill’leri favorile.")}</p> : null}
      {shelf && shelf.length > 0 ? (
        <ul className="profile-edit-pins">
          {shelf.map((item) => {
            const pinned = picks.has(item.id);
            return (
              <li key={item.id}>
                <span>
                  <strong>{item.title || item.id}</strong> {item.description ? <small>{item.description}</small> : null}
                </span>
                <Button size="sm" aria-pressed={pinned} disabled={busy !== null || (!pinned && picks.size >= PINS_MAX)} onClick={() => void pin(item.id, !pinned)}>
                  {pinned ? bilingual("Unpin", "Sabitlemeyi kaldır") : bilingual("Pin", "Sabitle")}
                </Button>
              </li>
            );
          })}
        </ul>
      ) : null}
      {line ? <p className="profile-edit-error">{line}</p> : null}
    </section>
  );
}

/** "Edit profile": handle, photo and cover, the details form and the showcase of one's own profile. */
export function ProfileEditor({ profile: given, open, onClose, onSaved, commands, ops, tools }: { profile: Profile; open: boolean; onClose: () => void; onSaved: (profile: Profile) => void; commands: PeopleCommands; ops: PeopleOps; tools?: PictureTools }) {
  useLanguage();
  const [profile, setProfile] = useState(given);
  const [form, setForm] = useState(() => editForm(given));
  const [handle, setHandle] = useState(given.handle ?? "");
  const [handleLine, setHandleLine] = useState<Line>(null);
  const [saving, setSaving] = useState(false);
  const [errors, setErrors] = useState<Record<string, string>>({});

  useEffect(() => {
    if (!open) return;
    setProfile(given);
    setForm(editForm(given));
    setHandle(given.handle ?? "");
    setHandleLine(null);
    setErrors({});
  }, [open]); // eslint-disable-line react-hooks/exhaustive-deps

  const replace = (next: Profile) => {
    setProfile(next);
    onSaved(next);
  };

  const normal = normalHandle(handle);
  const current = profile.handle ?? "";
  const canSaveHandle = handleProblem(normal) === null && normal !== current;

  const saveHandle = async () => {
    if (!canSaveHandle) return;
    try {
      const answer = await commands.handle(normal);
      const next = answer && typeof answer === "object" && "id" in (answer as object) ? (answer as Profile) : { ...profile, handle: normal };
      replace(next);
      setHandleLine({ text: bilingual(`Your profile is now at ${SITE_HOST}/u/${normal}.`, `Profilin artık ${SITE_HOST}/u/${normal} adresinde.`) });
    } catch (failure) {
      setHandleLine({ text: peopleErrorText(toSiteError(failure), "handle"), danger: true });
    }
  };

  const save = async () => {
    if (saving) return;
    setSaving(true);
    setErrors({});
    try {
      const next = await commands.profileUpdate({
        motto: form.motto.trim(),
        mate: form.mate || null,
        bio: form.bio.trim(),
        links: form.links.map((link) => link.trim()).filter(Boolean),
        agents: form.agents,
      });
      onSaved(next);
      ops.flash(bilingual("Profile saved.", "Profil kaydedildi."));
      onClose();
    } catch (failure) {
      const error = toSiteError(failure);
      const text = peopleErrorText(error, "edit");
      const onField = (error.kind === "validation" || error.kind === "conflict") && ["motto", "bio", "links"].includes(error.field ?? "");
      setErrors(onField ? { [error.field!]: text } : { form: text });
    } finally {
      setSaving(false);
    }
  };

  const agentIds = Object.keys(AGENT_NAMES);
  return (
    <Sheet
      open={open}
      onClose={onClose}
      title={bilingual("Edit profile", "Profili düzenle")}
      description={bilingual("What others see on your profile. Who can see it is set in Settings.", "Profilinde başkalarının gördükleri. Kimin görebileceği Ayarlar’da belirlenir.")}
      footer={
        <>
          <Button onClick={onClose}>{bilingual("Cancel", "Vazgeç")}</Button>
          <Button variant="primary" loading={saving} onClick={() => void save()}>
            {bilingual("Save", "Kaydet")}
          </Button>
        </>
      }
    >
      <section className="profile-edit-block">
        <label htmlFor="profile-edit-handle">{bilingual("Handle", "Kullanıcı adı")}</label>
        <div className="profile-edit-row">
          <span aria-hidden="true">@</span>
          <input
            id="profile-edit-handle"
            value={handle}
            maxLength={21}
            onChange={(event) => setHandle(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === "Enter") {
                event.preventDefault();
                void saveHandle();
              }
            }}
          />
          <Button size="sm" disabled={!canSaveHandle} onClick={() => void saveHandle()}>
            {bilingual("Save handle", "Kullanıcı adını kaydet")}
          </Button>
        </div>
        <small>{handleHint(handle, current)}</small>
        <small>{bilingual(`You can change it once every ${HANDLE_DAYS} days.`, `Bunu ${HANDLE_DAYS} günde bir değiştirebilirsin.`)}</small>
        {handleLine ? (
          <p role="status" className={handleLine.danger ? "profile-edit-error" : undefined}>
            {handleLine.text}
          </p>
        ) : null}
      </section>
      <PictureBlock kind="avatar" profile={profile} commands={commands} tools={tools} onChange={(avatar) => replace({ ...profile, avatar })} />
      <PictureBlock kind="cover" profile={profile} commands={commands} tools={tools} onChange={(cover) => replace({ ...profile, cover })} />
      <form
        className="profile-edit-block"
        onSubmit={(event) => {
          event.preventDefault();
          void save();
        }}
      >
        <label htmlFor="profile-edit-motto">{bilingual("Motto", "Slogan")}</label>
        <input id="profile-edit-motto" value={form.motto} maxLength={MOTTO_MAX} placeholder={bilingual("I teach my agent something every day", "Ajanıma her gün bir şey öğretiyorum")} onChange={(event) => setForm({ ...form, motto: event.target.value })} />
        <small>{`${form.motto.length} / ${MOTTO_MAX}`}</small>
        {errors.motto ? <p className="profile-edit-error">{errors.motto}</p> : null}
        <label htmlFor="profile-edit-bio">{bilingual("About", "Hakkında")}</label>
        <textarea
          id="profile-edit-bio"
          rows={3}
          value={form.bio}
          maxLength={BIO_MAX}
          placeholder={bilingual("What are you working on, what do you teach your agents?", "Ne üzerinde çalışıyorsun, ajanlarına ne öğretiyorsun?")}
          onChange={(event) => setForm({ ...form, bio: event.target.value })}
        />
        <small>{`${form.bio.length} / ${BIO_MAX}`}</small>
        {errors.bio ? <p className="profile-edit-error">{errors.bio}</p> : null}
        <fieldset>
          <legend>{bilingual(`Links, at most ${LINKS}`, `Bağlantılar, en fazla ${LINKS}`)}</legend>
          {form.links.map((link, index) => (
            <input
              key={index}
              type="url"
              aria-label={bilingual(`Link ${index + 1}`, `Bağlantı ${index + 1}`)}
              value={link}
              maxLength={200}
              placeholder="https://"
              onChange={(event) => setForm({ ...form, links: form.links.map((item, at) => (at === index ? event.target.value : item)) })}
            />
          ))}
          <small>{bilingual("https addresses only.", "Yalnız https adresleri.")}</small>
          {errors.links ? <p className="profile-edit-error">{errors.links}</p> : null}
        </fieldset>
        <fieldset>
          <legend>{bilingual(`Agents you use, at most ${AGENTS_MAX}`, `Kullandığın ajanlar, en fazla ${AGENTS_MAX}`)}</legend>
          {agentIds.map((id) => {
            const chosen = form.agents.includes(id);
            return (
              <label key={id} className="profile-edit-agent">
                <input
                  type="checkbox"
                  checked={chosen}
                  disabled={!chosen && form.agents.length >= AGENTS_MAX}
                  onChange={() => setForm({ ...form, agents: chosen ? form.agents.filter((agent) => agent !== id) : [...form.agents, id] })}
                />
                {agentName(id)}
              </label>
            );
          })}
          <small>{bilingual(`${countLabel(form.agents.length, ["agent", "agents"], "ajan")} chosen`, `${form.agents.length} ajan seçili`)}</small>
        </fieldset>
        <label htmlFor="profile-edit-mate">{bilingual("Companion", "Arkadaş")}</label>
        <select id="profile-edit-mate" value={form.mate} onChange={(event) => setForm({ ...form, mate: event.target.value })}>
          <option value="">{bilingual("Automatic", "Otomatik")}</option>
          {agentIds.map((id) => (
            <option key={id} value={id}>
              {agentName(id)}
            </option>
          ))}
        </select>
        <small>{bilingual(`The mascot shown with your name on ${SITE_HOST}.`, `${SITE_HOST}’da adınla gösterilen maskot.`)}</small>
        {errors.form ? <p className="profile-edit-error">{errors.form}</p> : null}
      </form>
      <Showcase profile={profile} commands={commands} onProfile={replace} />
      <p>
        {bilingual(
          "Who sees your profile, who can connect and who can message you is set in Settings.",
          "Profilini kimin göreceği, kimin bağlanabileceği ve kimin mesaj atabileceği Ayarlar’da belirlenir.",
        )}{" "}
        <Button
          variant="ghost"
          onClick={() => {
            onClose();
            ops.openPrivacy();
          }}
        >
          {bilingual("Privacy settings", "Gizlilik ayarları")}
        </Button>
      </p>
    </Sheet>
  );
}
