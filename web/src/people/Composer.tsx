import { useRef, useState } from "react";
import { bilingual, useLanguage } from "../i18n/language";
import { useKeptSlot } from "../restart/useKeptDraft";
import { Button } from "../ui/Button";
import { COUNTER_FROM, MESSAGE_MAX } from "./messages";

type Shown = { blank: boolean; count: number | null };

const shownFor = (text: string): Shown => ({ blank: text.trim() === "", count: text.length >= COUNTER_FROM ? text.length : null });

/** The state as it was when nothing shown changes, so that React renders nothing. */
const sameShown = (current: Shown, next: Shown): Shown => (current.blank === next.blank && current.count === next.count ? current : next);

/**
 * The message field: Enter sends (Shift+Enter adds a line, nothing while an input method composes),
 * the trimmed text goes out and the field empties; `send` may answer false to get the text back.
 * The field holds what is typed, as a plain one does: a key renders the composer again only when
 * what shows beside the field changes (whether Send can send, the counter near the limit). The unsent text is
 * kept under `keep` for a page started again.
 */
export function Composer({ disabled, send, keep }: { disabled?: boolean; send: (text: string) => Promise<boolean> | boolean | void; keep?: string }) {
  useLanguage();
  const field = useRef<HTMLTextAreaElement | null>(null);
  const draft = useKeptSlot(keep ?? null, "", { name: () => bilingual("Message", "Mesaj") });
  const [shown, setShown] = useState<Shown>(() => shownFor(draft.initial));
  const follow = (text: string) => {
    draft.keep(text);
    setShown((current) => sameShown(current, shownFor(text)));
  };
  const setText = (text: string) => {
    if (field.current) field.current.value = text;
    follow(text);
  };
  const submit = async () => {
    const trimmed = (field.current?.value ?? "").trim();
    if (!trimmed || disabled) return;
    setText("");
    const sent = await send(trimmed);
    if (sent === false && field.current?.value === "") setText(trimmed);
    field.current?.focus();
  };
  return (
    <form
      className="dm-composer"
      onSubmit={(event) => {
        event.preventDefault();
        void submit();
      }}
    >
      <textarea
        ref={field}
        rows={2}
        maxLength={MESSAGE_MAX}
        defaultValue={draft.initial}
        disabled={disabled}
        aria-label={bilingual("Message", "Mesaj")}
        placeholder={bilingual("Write a message", "Bir mesaj yaz")}
        onChange={(event) => follow(event.target.value)}
        onKeyDown={(event) => {
          if (event.key !== "Enter" || event.shiftKey || event.nativeEvent.isComposing) return;
          event.preventDefault();
          void submit();
        }}
      />
      <div className="dm-composer-row">
        <span className="dm-composer-hint">{bilingual("Enter sends, Shift + Enter adds a line.", "Enter gönderir, Shift + Enter satır ekler.")}</span>
        {shown.count !== null ? <span className="dm-composer-count">{`${shown.count}/${MESSAGE_MAX}`}</span> : null}
        <Button type="submit" variant="primary" size="sm" disabled={shown.blank || disabled}>
          {bilingual("Send", "Gönder")}
        </Button>
      </div>
    </form>
  );
}
