import { useEffect, useRef, useState } from "react";
import { AccessGate, gateState } from "../account/AccessGate";
import { bilingual, useLanguage, type TextPair } from "../i18n/language";
import { useServices } from "../services";
import { toSiteError } from "../site/errors";
import { useSession } from "../site/session";
import { Button } from "../ui/Button";
import { durationText, postFailure } from "./errors";
import { checkText, fieldMessage, LIMITS } from "./limits";
import { useCountdown } from "./useCountdown";

/** The inline reply composer of a topic or a skill comment. */
export function ReplyBox({
  label,
  placeholder,
  purpose,
  requireVerified,
  onSend,
  onCancel,
  onSent,
  draft = "",
  onDraft,
}: {
  label: string;
  placeholder: string;
  purpose: TextPair;
  /** An unverified account may not send from this box. */
  requireVerified: boolean;
  /** Posts the trimmed text; rejects with the site's failure. */
  onSend: (text: string) => Promise<void>;
  onCancel?: () => void;
  onSent?: () => void;
  /** The text the box opens with: a reply drafted earlier. */
  draft?: string;
  /** Told the text whenever it changes, so that a closed box's draft can be kept. */
  onDraft?: (text: string) => void;
}) {
  useLanguage();
  const { session: store } = useServices();
  const session = useSession(store);
  const state = gateState(session);
  const gated = state !== "none" && !(state === "verify" && !requireVerified);
  const [text, setText] = useState(draft);
  const [tried, setTried] = useState(false);
  const [serverField, setServerField] = useState("");
  const [foot, setFoot] = useState("");
  const [sending, setSending] = useState(false);
  const [until, setUntil] = useState<number | null>(null);
  const left = useCountdown(until);
  const box = useRef<HTMLTextAreaElement | null>(null);
  const pending = useRef("");
  const draftSink = useRef(onDraft);
  draftSink.current = onDraft;
  useEffect(() => draftSink.current?.(text), [text]);

  const check = checkText(text, "reply");
  const fieldText = serverField || (tried && check ? fieldMessage(check, "reply") : "");
  const length = text.trim().length;

  const send = async () => {
    setTried(true);
    if (gated || sending || left > 0) return;
    if (check) {
      box.current?.focus();
      return;
    }
    const trimmed = text.trim();
    pending.current = trimmed;
    setText("");
    setFoot("");
    setServerField("");
    setSending(true);
    try {
      await onSend(trimmed);
      setTried(false);
      onSent?.();
    } catch (failure) {
      setText((current) => (current === "" ? pending.current : current));
      const result = postFailure(toSiteError(failure));
      if (result.kind === "rate") {
        setUntil(Date.now() + result.retryAfter * 1000);
        setFoot(bilingual(`Too many replies for now. Try again in ${durationText(result.retryAfter)}.`, `Şimdilik çok fazla yanıt. ${durationText(result.retryAfter)} sonra tekrar dene.`));
      } else if (result.kind === "fields") {
        setServerField(Object.values(result.fields)[0] ?? "");
      } else {
        setFoot(result.text);
      }
      box.current?.focus();
    } finally {
      setSending(false);
    }
  };

  if (gated) return <AccessGate purpose={purpose} compact />;
  const footText = left > 0 ? bilingual(`Too many replies for now. Try again in ${durationText(left)}.`, `Şimdilik çok fazla yanıt. ${durationText(left)} sonra tekrar dene.`) : foot;
  return (
    <div className="community-reply-box">
      <label className="community-field">
        <span>{label}</span>
        <textarea
          ref={box}
          rows={3}
          placeholder={placeholder}
          value={text}
          aria-invalid={!!fieldText || undefined}
          onChange={(event) => {
            setText(event.target.value);
            setServerField("");
          }}
          onKeyDown={(event) => {
            if (event.key === "Enter" && (event.ctrlKey || event.metaKey)) {
              event.preventDefault();
              void send();
            } else if (event.key === "Escape" && onCancel) {
              event.preventDefault();
              onCancel();
            }
          }}
        />
      </label>
      {fieldText ? <p className="community-field-error">{fieldText}</p> : null}
      <div className="community-reply-foot">
        <span className="community-counter" data-over={length > LIMITS.reply.max ? "" : undefined}>
          {length} / {LIMITS.reply.max}
        </span>
        {footText ? (
          <p className="community-note" role="alert">
            {footText}
          </p>
        ) : null}
        {onCancel ? <Button onClick={onCancel}>{bilingual("Cancel", "Vazgeç")}</Button> : null}
        <Button variant="primary" loading={sending} disabled={left > 0} onClick={() => void send()}>
          {left > 0 ? durationText(left) : bilingual("Reply", "Yanıtla")}
        </Button>
      </div>
    </div>
  );
}
