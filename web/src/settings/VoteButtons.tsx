import { useState } from "react";
import { ThumbsDown, ThumbsUp } from "lucide-react";
import { bilingual, useLanguage } from "../i18n/language";
import { useServices } from "../services";
import { measurementStoreFor, useMeasurementStatus } from "./measurement";

/** "Was useful" and "was not useful" on a tool, shown only while measurement is on. */
export function VoteButtons({ toolId, name, agentId }: { toolId: string; name: string; agentId: string }) {
  useLanguage();
  const { commands } = useServices();
  const status = useMeasurementStatus(measurementStoreFor(commands));
  const [pressed, setPressed] = useState<boolean | null>(null);
  const [busy, setBusy] = useState(false);
  const [note, setNote] = useState<{ text: string; error: boolean } | null>(null);
  if (!status?.enabled) return null;

  const vote = async (useful: boolean) => {
    if (busy) return;
    setBusy(true);
    try {
      await commands.measurementFeedback(toolId, useful, agentId);
      setPressed(useful);
      setNote({ text: bilingual("Feedback saved.", "Oy kaydedildi."), error: false });
    } catch {
      setNote({ text: bilingual("Vote could not be saved.", "Oy kaydedilemedi."), error: true });
    } finally {
      setBusy(false);
    }
  };

  return (
    <span className="settings-votes">
      <button type="button" className="ui-icon-button" data-variant="ghost" aria-pressed={pressed === true} aria-label={bilingual(`${name} was useful`, `${name} işe yaradı`)} disabled={busy} onClick={() => void vote(true)}>
        <ThumbsUp size={14} aria-hidden="true" />
      </button>
      <button type="button" className="ui-icon-button" data-variant="ghost" aria-pressed={pressed === false} aria-label={bilingual(`${name} was not useful`, `${name} işe yaramadı`)} disabled={busy} onClick={() => void vote(false)}>
        <ThumbsDown size={14} aria-hidden="true" />
      </button>
      {note?.error ? (
        <span className="settings-danger" role="alert">
          {note.text}
        </span>
      ) : (
        <span className="ui-sr-only" role="status">
          {note?.text ?? ""}
        </span>
      )}
    </span>
  );
}
