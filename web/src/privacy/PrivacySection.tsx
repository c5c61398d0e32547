import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { AccessGate } from "../account/AccessGate";
import { bilingual, pick, useLanguage } from "../i18n/language";
import { peopleFor, type BlockedRow } from "../site/people";
import { peopleChannel } from "../navigation/peopleChannel";
import { peopleErrorText } from "../people/errors";
import { ACTIVITY_BITS, NOTIFY_BITS, settingsPatch, type PeopleSettings } from "../people/settings";
import { useServices } from "../services";
import { SITE_HOST } from "../config/site";
import { toSiteError } from "../site/errors";
import { useSession } from "../site/session";
import { Button } from "../ui/Button";
import { earlyPeopleSettings } from "./firstLoad";

/** The privacy and notification settings as the page reads them. */
export type Settings = PeopleSettings & {
  profile_public: number;
  discoverable: number;
  allow_connect: number;
  allow_message: number;
  mail_news: number;
  verified?: boolean;
  publisher?: boolean;
};

type SaveStatus = { key: string; phase: "saving" | "saved" | "error"; message?: string } | null;

const SAVED_MS = 2400;
const num = (value: unknown, fallback = 0) => (typeof value === "number" && Number.isFinite(value) ? value : fallback);

function readSettings(value: Record<string, unknown>): Settings {
  return {
    ...value,
    profile_public: num(value.profile_public, 1),
    discoverable: num(value.discoverable, 1),
    allow_connect: num(value.allow_connect, 2),
    allow_message: num(value.allow_message, 2),
    show_activity: num(value.show_activity),
    notify_app: num(value.notify_app),
    notify_mail: num(value.notify_mail),
    mail_news: num(value.mail_news),
    verified: value.verified === true,
    publisher: value.publisher === true,
  };
}

function Switch({ label, checked, disabled, onChange, id }: { label: string; checked: boolean; disabled?: boolean; onChange: (on: boolean) => void; id?: string }) {
  return (
    <button type="button" role="switch" id={id} aria-checked={checked} aria-label={label} disabled={disabled} className="privacy-switch" onClick={() => onChange(!checked)}>
      <span aria-hidden="true">{checked ? bilingual("On", "Açık") : bilingual("Off", "Kapalı")}</span>
    </button>
  );
}

function Choice({ name, label, value, options, disabled, onChange, help }: { name: string; label: string; value: number; options: [number, string][]; disabled: boolean; onChange: (value: number) => void; help?: string }) {
  return (
    <fieldset className="privacy-choice">
      <legend>{label}</legend>
      {options.map(([option, text]) => (
        <label key={option}>
          <input type="radio" name={name} checked={value === option} disabled={disabled} onChange={() => onChange(option)} /> {text}
        </label>
      ))}
      {help ? <small>{help}</small> : null}
    </fieldset>
  );
}

function BlockedPeople({ disabled }: { disabled: boolean }) {
  const { siteLayer } = useServices();
  const people = useMemo(() => peopleFor(siteLayer.siteCall), [siteLayer]);
  const [rows, setRows] = useState<BlockedRow[] | null>(null);
  const [next, setNext] = useState<string | null>(null);
  const [listError, setListError] = useState<string | null>(null);
  const [busy, setBusy] = useState<string | null>(null);
  const [note, setNote] = useState<string | null>(null);

  const read = useCallback(
    (before: string | null) =>
      people.blocks(before).then(
        (page) => {
          setRows((current) => {
            const known = new Set((before ? (current ?? []) : []).map((row) => row.id));
            return [...(before ? (current ?? []) : []), ...(page.items ?? []).filter((row) => !known.has(row.id))];
          });
          setNext(page.next ?? null);
          setListError(null);
        },
        (failure: unknown) => setListError(peopleErrorText(toSiteError(failure), "list")),
      ),
    [people],
  );
  useEffect(() => {
    void read(null);
  }, [read]);

  const lift = async (row: BlockedRow) => {
    setBusy(row.id);
    setNote(null);
    try {
      await people.block(row.id, null);
      setRows((current) => (current ?? []).filter((item) => item.id !== row.id));
      setNote(
        row.kind === "sessiz"
          ? bilingual(`${row.name} is unmuted.`, `${row.name} kişisinin sesi açıldı.`)
          : bilingual(`${row.name} is unblocked. Connections and follows do not come back.`, `${row.name} engeli kaldırıldı. Bağlantı ve takipler geri gelmez.`),
      );
    } catch (failure) {
      setNote(peopleErrorText(toSiteError(failure), "block"));
    } finally {
      setBusy(null);
    }
  };

  return (
    <section className="privacy-group" aria-labelledby="privacy-blocked">
      <h3 id="privacy-blocked">{bilingual("Blocked and muted people", "Engellenen ve sessize alınan kişiler")}</h3>
      {rows === null && !listError ? <p role="status">{bilingual("Loading…", "Yükleniyor…")}</p> : null}
      {rows === null && listError ? <p className="privacy-error">{listError}</p> : null}
      {rows !== null && rows.length === 0 ? (
        <div>
          <p>{bilingual("You have not blocked or muted anyone.", "Kimseyi engellemedin ya da sessize almadın.")}</p>
          <small>
            {bilingual(
              "Someone you block cannot see you or write to you. Someone you mute is only quiet for you.",
              "Engellediğin kişi seni göremez ve sana yazamaz. Sessize aldığın kişi yalnızca senin için sessizdir.",
            )}
          </small>
        </div>
      ) : null}
      {rows && rows.length > 0 ? (
        <ul className="privacy-blocked-list">
          {rows.map((row) => {
            const muted = row.kind === "sessiz";
            return (
              <li key={row.id}>
                <span>{row.name}</span> <small>{muted ? bilingual("Muted", "Sessize alındı") : bilingual("Blocked", "Engellendi")}</small>
                {muted ? (
                  <Button size="sm" variant="ghost" onClick={() => peopleChannel.profile(row.handle || row.id, row.name)}>
                    {bilingual("Profile", "Profil")}
                  </Button>
                ) : null}
                <Button size="sm" disabled={disabled || busy !== null} onClick={() => void lift(row)}>
                  {muted ? bilingual("Unmute", "Sesi aç") : bilingual("Unblock", "Engeli kaldır")}
                </Button>
              </li>
            );
          })}
        </ul>
      ) : null}
      {rows !== null && listError ? <p className="privacy-error">{listError}</p> : null}
      {next ? (
        <Button size="sm" onClick={() => void read(next)}>
          {bilingual("Show more", "Daha fazla göster")}
        </Button>
      ) : null}
      {note ? <p role="status">{note}</p> : null}
    </section>
  );
}

/** "Privacy and notifications": the site account's settings, each saved as it changes, and the blocked list. */
export function PrivacySection() {
  useLanguage();
  const { siteLayer, session: store } = useServices();
  const session = useSession(store);
  const people = useMemo(() => peopleFor(siteLayer.siteCall), [siteLayer]);
  const [settings, setSettings] = useState<Settings | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [status, setStatus] = useState<SaveStatus>(null);
  const current = useRef<Settings | null>(null);
  // The timer that clears a "Saved" mark; it must not outlive the section.
  const savedTimer = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(savedTimer.current), []);
  current.current = settings;
  const signedIn = session.status === "signed-in" && session.user !== null;
  const emailVerified = session.user?.emailVerified;

  useEffect(() => {
    if (!signedIn) return;
    let live = true;
    setLoadError(null);
    // The first read may have left when Settings was chosen.
    earlyPeopleSettings.take(people).then(
      (value) => live && setSettings(readSettings(value)),
      (failure: unknown) => live && setLoadError(peopleErrorText(toSiteError(failure), "settings")),
    );
    return () => {
      live = false;
    };
  }, [signedIn, emailVerified, people]);

  const locked = !settings || settings.verified !== true;

  const save = async (key: string, setting: string, value: number) => {
    const before = current.current;
    if (!before || before.verified !== true) return;
    const { next, patch } = settingsPatch(before, setting, value);
    setSettings(next as Settings);
    setStatus({ key, phase: "saving" });
    try {
      const answer = await people.settingsUpdate(patch);
      setSettings((latest) => {
        if (!latest) return latest;
        const laid = readSettings({ ...latest, ...answer });
        return { ...laid, verified: latest.verified, publisher: latest.publisher };
      });
      setStatus((shown) => (shown?.key === key ? { key, phase: "saved" } : shown));
      window.clearTimeout(savedTimer.current);
      savedTimer.current = window.setTimeout(() => setStatus((shown) => (shown?.key === key && shown.phase === "saved" ? null : shown)), SAVED_MS);
    } catch (failure) {
      // Only this change's own keys return to what they were; saves of other keys made meanwhile stay.
      setSettings((latest) => {
        if (!latest) return latest;
        const restored = { ...latest };
        for (const name of Object.keys(patch)) (restored as Record<string, unknown>)[name] = (before as Record<string, unknown>)[name];
        return restored;
      });
      setStatus({ key, phase: "error", message: peopleErrorText(toSiteError(failure), "settings") });
    }
  };

  const rowError = (key: string) => (status?.key === key && status.phase === "error" ? status.message : undefined);
  const notificationLine =
    status && (status.key.startsWith("notify_") || status.key === "mail_news") && status.phase !== "error"
      ? status.phase === "saving"
        ? bilingual("Saving…", "Kaydediliyor…")
        : bilingual("Saved.", "Kaydedildi.")
      : bilingual("Email only comes for events that are on in the app.", "E-posta yalnızca uygulamada açık olan olaylar için gelir.");

  let body: React.ReactNode;
  if (!signedIn)
    body = <AccessGate purpose={{ en: "change your privacy settings", tr: "Gizlilik ayarlarını değiştirmek" }} />;
  else if (!settings && loadError)
    body = (
      <div className="privacy-error" role="alert">
        <strong>{bilingual("Your privacy settings could not load.", "Gizlilik ayarların yüklenemedi.")}</strong> {loadError}
      </div>
    );
  else if (!settings) body = <p role="status">{bilingual("Loading your settings…", "Ayarların yükleniyor…")}</p>;
  else {
    const bitSwitch = (setting: "show_activity" | "notify_app" | "notify_mail", bit: number, label: string, disabled = false) => {
      const on = (settings[setting] & bit) !== 0 && (setting !== "notify_mail" || (settings.notify_app & bit) !== 0);
      return (
        <Switch
          label={label}
          checked={on}
          disabled={locked || disabled}
          onChange={(value) => void save(`${setting}:${bit}`, setting, value ? settings[setting] | bit : settings[setting] & ~bit)}
        />
      );
    };
    body = (
      <>
        {settings.verified !== true ? <AccessGate purpose={{ en: "change these settings", tr: "Bu ayarları değiştirmek" }} /> : null}
        <section className="privacy-group">
          <h3>{bilingual("Profile", "Profil")}</h3>
          <Choice
            name="privacy-profile"
            label={bilingual("Who can see your profile", "Profilini kimler görebilir")}
            value={settings.profile_public}
            options={[
              [1, bilingual("Everyone", "Herkes")],
              [0, bilingual("Only me", "Yalnızca ben")],
            ]}
            disabled={locked}
            onChange={(value) => void save("profile_public", "profile_public", value)}
            help={
              settings.publisher
                ? bilingual(
                    "You publish skills: your publisher page and releases stay public whatever you choose here.",
                    "Skill yayınlıyorsun: yayıncı sayfan ve sürümlerin burada ne seçersen seç herkese açık kalır.",
                  )
                : bilingual("With “Only me”, others see “not available”.", "“Yalnızca ben” seçiliyken diğerleri “açık değil” görür.")
            }
          />
          {rowError("profile_public") ? <p className="privacy-error">{rowError("profile_public")}</p> : null}
          <div className="privacy-row">
            <span>{bilingual("Show me in people search and the directory", "Beni kişi aramasında ve dizinde göster")}</span>
            <Switch
              label={bilingual("Show me in people search and the directory", "Beni kişi aramasında ve dizinde göster")}
              checked={settings.discoverable === 1}
              disabled={locked}
              onChange={(on) => void save("discoverable", "discoverable", on ? 1 : 0)}
            />
            {rowError("discoverable") ? <span className="privacy-error">{rowError("discoverable")}</span> : null}
          </div>
        </section>
        <section className="privacy-group">
          <h3>{bilingual("Connections and messages", "Bağlantılar ve mesajlar")}</h3>
          <Choice
            name="privacy-connect"
            label={bilingual("Who can send you connection requests", "Sana kimler bağlantı isteği gönderebilir")}
            value={settings.allow_connect}
            options={[
              [2, bilingual("Everyone", "Herkes")],
              [0, bilingual("No one", "Hiç kimse")],
            ]}
            disabled={locked}
            onChange={(value) => void save("allow_connect", "allow_connect", value)}
          />
          {rowError("allow_connect") ? <p className="privacy-error">{rowError("allow_connect")}</p> : null}
          <Choice
            name="privacy-message"
            label={bilingual("Who can message you", "Sana kimler mesaj atabilir")}
            value={settings.allow_message}
            options={[
              [2, bilingual("Everyone", "Herkes")],
              [1, bilingual("Connections", "Bağlantılar")],
              [0, bilingual("No one", "Hiç kimse")],
            ]}
            disabled={locked}
            onChange={(value) => void save("allow_message", "allow_message", value)}
            help={
              settings.allow_message === 2
                ? bilingual("People you are not connected with land in your message requests.", "Bağlantın olmayan kişiler mesaj isteklerine düşer.")
                : settings.allow_message === 1
                  ? bilingual("Only your connections. People you wrote to can still answer.", "Yalnızca bağlantıların. Yazdığın kişiler yine de yanıt verebilir.")
                  : bilingual("No one can start a conversation with you.", "Kimse seninle konuşma başlatamaz.")
            }
          />
          {rowError("allow_message") ? <p className="privacy-error">{rowError("allow_message")}</p> : null}
        </section>
        <section className="privacy-group">
          <h3>{bilingual("Shown on your profile", "Profilinde gösterilenler")}</h3>
          {ACTIVITY_BITS.map(({ bit, label }) => (
            <div key={bit} className="privacy-row">
              <span>{pick(label)}</span>
              {bitSwitch("show_activity", bit, pick(label))}
              {rowError(`show_activity:${bit}`) ? <span className="privacy-error">{rowError(`show_activity:${bit}`)}</span> : null}
            </div>
          ))}
        </section>
        <section className="privacy-group">
          <h3>{bilingual("Notifications", "Bildirimler")}</h3>
          <table className="privacy-table">
            <thead>
              <tr>
                <th scope="col">{bilingual("Event", "Olay")}</th>
                <th scope="col">{bilingual("In the app", "Uygulamada")}</th>
                <th scope="col">{bilingual("Email", "E-posta")}</th>
              </tr>
            </thead>
            <tbody>
              {NOTIFY_BITS.map(({ bit, label }) => {
                const error = rowError(`notify_app:${bit}`) ?? rowError(`notify_mail:${bit}`);
                return (
                  <tr key={bit}>
                    <th scope="row">
                      {pick(label)}
                      {error ? <span className="privacy-error"> {error}</span> : null}
                    </th>
                    <td>{bitSwitch("notify_app", bit, bilingual(`${pick(label)} in the app`, `${pick(label)} uygulamada`))}</td>
                    <td>{bitSwitch("notify_mail", bit, bilingual(`${pick(label)} by email`, `${pick(label)} e-postayla`), (settings.notify_app & bit) === 0)}</td>
                  </tr>
                );
              })}
              <tr>
                <th scope="row">
                  {bilingual("Sales, reviews, credits and plan", "Satışlar, incelemeler, krediler ve plan")}
                  <small> {bilingual("About your account, always on.", "Hesabınla ilgili, her zaman açık.")}</small>
                </th>
                <td>{bilingual("On", "Açık")}</td>
                <td>{bilingual("On", "Açık")}</td>
              </tr>
            </tbody>
          </table>
          <div className="privacy-row">
            <span>{bilingual("News and suggestions by email", "E-postayla haberler ve öneriler")}</span>
            <Switch
              label={bilingual("News and suggestions by email", "E-postayla haberler ve öneriler")}
              checked={settings.mail_news === 1}
              disabled={locked}
              onChange={(on) => void save("mail_news", "mail_news", on ? 1 : 0)}
            />
            {rowError("mail_news") ? <span className="privacy-error">{rowError("mail_news")}</span> : null}
          </div>
          <p className="privacy-status" role="status">
            {notificationLine}
          </p>
        </section>
        <BlockedPeople disabled={locked} />
      </>
    );
  }

  return (
    <div className="privacy-section">
      <h2 tabIndex={-1}>{bilingual("Privacy and notifications", "Gizlilik ve bildirimler")}</h2>
      <p>
        {bilingual(
          `Your ${SITE_HOST} account: who can see and reach you, what you hear about, and who you blocked. Saved as you change it.`,
          `${SITE_HOST} hesabın: seni kimlerin görüp ulaşabileceği, nelerden haberdar olacağın ve kimleri engellediğin. Değiştirdikçe kaydedilir.`,
        )}
      </p>
      {body}
    </div>
  );
}
