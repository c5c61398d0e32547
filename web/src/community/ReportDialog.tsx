import { useState } from "react";
import { AccessGate, gateState } from "../account/AccessGate";
import { bilingual, useLanguage } from "../i18n/language";
import { useServices } from "../services";
import { toSiteError, type SiteError } from "../site/errors";
import { useSession } from "../site/session";
import { Button } from "../ui/Button";
import { Dialog } from "../ui/Dialog";
import { communityErrorText } from "./errors";

/** What is reported: a topic ("konu"), a reply ("yorum"), a chat message ("sohbet") or a community ("topluluk"). */
export type ReportTarget = { kind: "konu" | "yorum" | "sohbet" | "topluluk"; id: string; label: string; community?: string };

export const REPORT_REASONS: readonly { key: string; en: string; tr: string }[] = [
  { key: "spam", en: "Spam", tr: "Spam" },
  { key: "taciz", en: "Harassment or bullying", tr: "Taciz ya da zorbalık" },
  { key: "uygunsuz", en: "Inappropriate content", tr: "Uygunsuz içerik" },
  { key: "kimlik", en: "Pretending to be someone else", tr: "Başkası gibi davranma" },
  { key: "diger", en: "Something else", tr: "Başka bir şey" },
];

const NOTE_MAX = 500;

/** A report sent by another area (a person, a direct message): its own title, text, command and failure texts. */
export type ReportSubject = {
  title: string;
  description: string;
  send: (reason: string, note: string | null) => Promise<unknown>;
  errorText: (error: SiteError) => string;
};

/** The private report of a topic, reply, chat message or community. */
export function ReportDialog({
  target,
  onClose,
  onDone,
  onSignIn,
  subject = null,
}: {
  target: ReportTarget | null;
  /** When given, the dialog reports this subject instead of a community target. */
  subject?: ReportSubject | null;
  onClose: () => void;
  /** Receives the thank-you text. */
  onDone: (text: string) => void;
  onSignIn?: () => void;
}) {
  useLanguage();
  const { siteExtras, session: store } = useServices();
  const session = useSession(store);
  const [reason, setReason] = useState("");
  const [note, setNote] = useState("");
  const [error, setError] = useState("");
  const [touched, setTouched] = useState(false);
  const [sending, setSending] = useState(false);
  const shown = subject ?? target;
  const [shownFor, setShownFor] = useState(shown);
  if (shownFor !== shown) {
    // A new target starts a new report.
    setShownFor(shown);
    setReason("");
    setNote("");
    setError("");
    setTouched(false);
  }

  const chat = target?.kind === "sohbet";
  const gate = gateState(session);
  // A chat message goes to the community's own moderators, which an unverified member may reach.
  const gated = gate !== "none" && !(chat && gate === "verify");

  const send = async () => {
    setTouched(true);
    if (!shown || !reason || sending || gated) return;
    setSending(true);
    setError("");
    const text = note.trim() || null;
    try {
      if (subject) await subject.send(reason, text);
      else if (!target) return;
      else if (chat) await siteExtras.reportChatMessage(target.community ?? "", Number(target.id), reason, text);
      else await siteExtras.report(target.kind, target.id, reason, text);
      onDone(
        chat
          ? bilingual("Thanks. The community’s moderators will look at it.", "Teşekkürler. Topluluğun yöneticileri inceleyecek.")
          : bilingual("Thanks. Your report reached the QUV team.", "Teşekkürler. Şikâyetin QUV ekibine ulaştı."),
      );
      onClose();
    } catch (failure) {
      setError(subject ? subject.errorText(toSiteError(failure)) : communityErrorText(toSiteError(failure), "report"));
    } finally {
      setSending(false);
    }
  };

  return (
    <Dialog
      open={shown !== null}
      onClose={onClose}
      size="sm"
      title={subject ? subject.title : bilingual("Report", "Şikâyet et")}
      description={
        subject
          ? subject.description
          : target
          ? bilingual(
              `What is wrong with ${target.label}? Reports are private; the author is not told who sent one.`,
              `${target.label} ile ilgili sorun ne? Şikâyetler gizlidir; yazara kimin gönderdiği söylenmez.`,
            )
          : undefined
      }
      footer={
        <>
          <Button onClick={onClose}>{bilingual("Cancel", "Vazgeç")}</Button>
          <Button variant="danger" loading={sending} disabled={gated} onClick={() => void send()}>
            {bilingual("Send report", "Şikâyeti gönder")}
          </Button>
        </>
      }
    >
      {gated ? <AccessGate purpose={{ en: "report", tr: "şikâyet etmek" }} onSignIn={onSignIn} compact /> : null}
      <fieldset className="community-reasons">
        <legend>{bilingual("Reason", "Neden")}</legend>
        {REPORT_REASONS.map((entry) => (
          <label key={entry.key}>
            <input type="radio" name="report-reason" value={entry.key} checked={reason === entry.key} onChange={() => setReason(entry.key)} />
            {bilingual(entry.en, entry.tr)}
          </label>
        ))}
        {touched && !reason ? <p className="community-field-error">{bilingual("Pick a reason.", "Bir neden seç.")}</p> : null}
      </fieldset>
      <label className="community-field">
        <span>{bilingual("Note (optional)", "Not (isteğe bağlı)")}</span>
        <textarea rows={3} maxLength={NOTE_MAX} value={note} onChange={(event) => setNote(event.target.value)} />
        <span className="community-counter">
          {note.length} / {NOTE_MAX}
        </span>
      </label>
      {error ? (
        <p className="community-note" role="alert" data-tone="danger">
          {error}
        </p>
      ) : null}
    </Dialog>
  );
}
