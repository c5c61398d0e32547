import { useRef, useState } from "react";
import { AccessGate, gateState } from "../account/AccessGate";
import { bilingual, useLanguage } from "../i18n/language";
import { submitShortcut } from "../lib/platform";
import { useServices } from "../services";
import { useKeptDraft } from "../restart/useKeptDraft";
import { COMMUNITY_CHANNELS } from "../site/community";
import { SITE_HOST } from "../config/site";
import { toSiteError } from "../site/errors";
import { useSession } from "../site/session";
import { Button } from "../ui/Button";
import { Dialog } from "../ui/Dialog";
import { SegmentedControl } from "../ui/Segmented";
import type { BoardTopic } from "./board";
import { communityErrorText, durationText, postFailure, type PostFailure } from "./errors";
import { checkText, fieldMessage, LIMITS, type CheckResult } from "./limits";
import { useCountdown } from "./useCountdown";

const POST_A_TOPIC = { en: "post a topic", tr: "konu açmak" };

/** The channels this account may post in: the first five, and Announcements for admins. */
export function postableChannels(admin: boolean) {
  return COMMUNITY_CHANNELS.filter((channel) => channel.key !== "duyuru" || admin);
}

/** A channel kept for a page started again: none chosen yet, or one of the board's. */
const isChannel = (value: unknown): value is string => value === "" || COMMUNITY_CHANNELS.some((channel) => channel.key === value);

function channelName(key: string): string {
  const entry = COMMUNITY_CHANNELS.find((channel) => channel.key === key);
  return entry ? bilingual(entry.en, entry.tr) : key;
}

/**
 * The "New topic" dialog: of the discussions board, or of one community (fixed to its general channel). What is
 * written in it is kept under `keep` for a page started again; its owner keeps whether it is open.
 */
export function TopicComposer({
  open,
  onClose,
  onPosted,
  community,
  topGateShown,
  keep,
}: {
  open: boolean;
  onClose: () => void;
  onPosted: (topic: BoardTopic) => void;
  community?: { id: string; name: string };
  /** The screen already shows a sign-in or verify prompt above the dialog. */
  topGateShown?: boolean;
  keep?: string;
}) {
  useLanguage();
  const { site, siteExtras, session: store } = useServices();
  const session = useSession(store);
  const gate = gateState(session);
  const channels = postableChannels(session.me?.admin === true);
  const heading = () => (community ? bilingual(`New topic in ${community.name}`, `${community.name} topluluğunda yeni konu`) : bilingual("New topic", "Yeni konu"));
  const [channel, setChannel] = useKeptDraft(keep ? `${keep}.channel` : null, community ? "genel" : "", { name: heading, accept: isChannel });
  const [view, setView] = useState<"write" | "preview">("write");
  const [postGate, setPostGate] = useState<"signin" | "verify" | null>(null);
  const [title, setTitle] = useKeptDraft(keep ? `${keep}.title` : null, "", { name: heading });
  const [body, setBody] = useKeptDraft(keep ? `${keep}.body` : null, "", { name: heading });
  const [touched, setTouched] = useState(false);
  const [busy, setBusy] = useState(false);
  const [serverFields, setServerFields] = useState<Record<string, string>>({});
  const [note, setNote] = useState<{ text: string; tone: "warning" | "danger" } | null>(null);
  const [until, setUntil] = useState<number | null>(null);
  const left = useCountdown(until);
  const titleRef = useRef<HTMLInputElement | null>(null);
  const bodyRef = useRef<HTMLTextAreaElement | null>(null);
  const channelRef = useRef<HTMLFieldSetElement | null>(null);

  const checks: Record<string, CheckResult> = {
    channel: community ? undefined : !channel ? "required" : channels.some((entry) => entry.key === channel) ? undefined : "kanal",
    title: checkText(title, "title"),
    body: checkText(body, "body"),
  };
  const message = (field: "channel" | "title" | "body") => {
    if (serverFields[field]) return serverFields[field];
    if (!touched || !checks[field]) return undefined;
    return field === "channel" ? fieldMessage(checks.channel, "title") : fieldMessage(checks[field], field);
  };
  const gated = gate !== "none";

  const submit = async () => {
    setTouched(true);
    if (gated || busy || left > 0) return;
    const failing = (["channel", "title", "body"] as const).find((field) => checks[field]);
    if (failing) {
      setView("write");
      requestAnimationFrame(() => ({ channel: channelRef, title: titleRef, body: bodyRef })[failing].current?.focus());
      return;
    }
    setBusy(true);
    setNote(null);
    setPostGate(null);
    try {
      const answer = community
        ? ((await siteExtras.createTopic(community.id, title.trim(), body.trim())) as { id: string })
        : await site.siteTopicCreate({ channel, title: title.trim(), body: body.trim() });
      onPosted({
        id: answer.id,
        title: title.trim(),
        body: body.trim(),
        channel,
        author: { name: session.user?.name ?? "" },
        at: new Date().toISOString(),
        replies: 0,
        votes: 0,
        locked: false,
      });
      setChannel(community ? "genel" : "");
      setTitle("");
      setBody("");
      setTouched(false);
      setView("write");
      onClose();
    } catch (failure) {
      const error = toSiteError(failure);
      const result: PostFailure =
        community && error.kind === "forbidden" ? { kind: "message", retry: false, text: communityErrorText(error, "topics") } : postFailure(error);
      if (result.kind === "fields") {
        setServerFields(result.fields);
        setView("write");
        requestAnimationFrame(() => (result.fields.title ? titleRef : bodyRef).current?.focus());
      } else if (result.kind === "signin" || result.kind === "verify") {
        setPostGate(result.kind);
      } else if (result.kind === "rate") {
        setUntil(Date.now() + result.retryAfter * 1000);
        setNote({ text: result.text, tone: "warning" });
      } else if (result.kind === "message") {
        setNote({ text: result.text, tone: "danger" });
      }
    } finally {
      setBusy(false);
    }
  };
  const edit = (field: string) => setServerFields(({ [field]: _dropped, ...rest }) => rest);
  const counter = (n: number, max: number) => (
    <span className="community-counter" data-over={n > max ? "" : undefined}>
      {n} / {max}
    </span>
  );
  const noteText =
    note && left > 0
      ? bilingual(
          `You are posting faster than the community allows. Try again in ${durationText(left)}.`,
          `Topluluğun izin verdiğinden hızlı yazıyorsun. ${durationText(left)} sonra tekrar dene.`,
        )
      : note?.text;

  return (
    <Dialog
      open={open}
      onClose={onClose}
      kept={keep !== undefined}
      title={heading()}
      description={
        community
          ? bilingual("Members get a notification. Anyone who can see the community can read it.", "Üyelere bildirim gider. Topluluğu görebilen herkes okuyabilir.")
          : bilingual(
              `Ask a question, share a setup or suggest an idea. Topics are public on QUV skills and ${SITE_HOST}.`,
              `Soru sor, kurulumunu paylaş ya da fikir öner. Konular QUV skills’te ve ${SITE_HOST}’da herkese açıktır.`,
            )
      }
      onKeyDown={(event) => {
        if (event.key === "Enter" && (event.ctrlKey || event.metaKey)) {
          event.preventDefault();
          void submit();
        }
      }}
      footer={
        <>
          <Button onClick={onClose}>{bilingual("Cancel", "Vazgeç")}</Button>
          <Button variant="primary" loading={busy} disabled={gated || left > 0} onClick={() => void submit()}>
            {left > 0 ? bilingual(`Try again in ${durationText(left)}`, `${durationText(left)} sonra tekrar dene`) : bilingual("Post topic", "Konuyu paylaş")}
          </Button>
        </>
      }
    >
      {gated ? <AccessGate purpose={POST_A_TOPIC} compact /> : null}
      {!gated && postGate && !topGateShown ? <AccessGate purpose={POST_A_TOPIC} state={postGate} compact /> : null}
      <SegmentedControl
        label={bilingual("Composer view", "Yazım görünümü")}
        value={view}
        onChange={setView}
        options={[
          { value: "write", label: bilingual("Write", "Yaz") },
          { value: "preview", label: bilingual("Preview", "Önizleme") },
        ]}
      />
      {view === "preview" ? (
        <div className="community-preview">
          {community ? (
            <span className="community-chip">{community.name}</span>
          ) : channel ? (
            <span className="community-chip" data-channel={channel}>
              {channelName(channel)}
            </span>
          ) : (
            <span className="community-chip">{bilingual("No channel yet", "Kanal seçilmedi")}</span>
          )}
          <h3>{title.trim() || bilingual("No title yet", "Başlık yok")}</h3>
          <p className="community-text">{body.trim() || bilingual("Nothing written yet.", "Henüz bir şey yazılmadı.")}</p>
        </div>
      ) : null}
      <div hidden={view === "preview"}>
      {community ? null : <fieldset ref={channelRef} tabIndex={-1} className="community-channels">
        <legend>{bilingual("Channel", "Kanal")}</legend>
        {channels.map((entry) => (
          <label key={entry.key}>
            <input
              type="radio"
              name="topic-channel"
              value={entry.key}
              checked={channel === entry.key}
              onChange={() => {
                setChannel(entry.key);
                edit("channel");
              }}
            />
            {bilingual(entry.en, entry.tr)}
          </label>
        ))}
        {message("channel") ? <p className="community-field-error">{message("channel")}</p> : null}
      </fieldset>}
      <label className="community-field">
        <span>{bilingual("Title", "Başlık")}</span>
        <input
          ref={titleRef}
          maxLength={160}
          value={title}
          aria-invalid={!!message("title") || undefined}
          onChange={(event) => {
            setTitle(event.target.value);
            edit("title");
          }}
        />
        {counter(title.trim().length, LIMITS.title.max)}
        {message("title") ? <span className="community-field-error">{message("title")}</span> : null}
      </label>
      <label className="community-field">
        <span>{bilingual("Text", "Metin")}</span>
        <textarea
          ref={bodyRef}
          rows={8}
          value={body}
          aria-invalid={!!message("body") || undefined}
          onChange={(event) => {
            setBody(event.target.value);
            edit("body");
          }}
        />
        {counter(body.trim().length, LIMITS.body.max)}
        {message("body") ? <span className="community-field-error">{message("body")}</span> : null}
      </label>
      </div>
      <p className="community-hint">
        {bilingual(`${submitShortcut()} posts. Plain text; line breaks are kept.`, `${submitShortcut()} paylaşır. Düz metin; satır sonları korunur.`)}
      </p>
      {noteText ? (
        <p className="community-note" role="alert" data-tone={note?.tone}>
          {noteText}
        </p>
      ) : null}
    </Dialog>
  );
}
