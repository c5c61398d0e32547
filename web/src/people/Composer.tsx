import { useRef, useState } from "react";
import { bilingual, useLanguage } from "../i18n/language";
import { Button } from "../ui/Button";
import { COUNTER_FROM, MESSAGE_MAX } from "./messages";

/**
 * The message field: Enter sends (Shift+Enter adds a line, nothing while an input method composes),
 * the trimmed text goes out and the field empties; `send` may answer false to get the text back.
 */
export function Composer({ disabled, send }: { disabled?: boolean; send: (text: string) => Promise<boolean> | boolean | void }) {
  useLanguage();
  const [text, setText] = useState("");
  const field = useRef<HTMLTextAreaElement | null>(null);
  const blank = text.trim() === "";
  const submit = async () => {
    const trimmed = text.trim();
    if (!trimmed || disabled) return;
    setText("");
    const sent = await send(trimmed);
    if (sent === false) setText((current) => (current === "" ? trimmed : current));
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
        value={text}
        disabled={disabled}
        aria-label={bilingual("Message", "Mesaj")}
        placeholder={bilingual("Write a message", "Bir mesaj yaz")}
        onChange={(event) => setText(event.target.value)}
        onKeyDown={(event) => {
          if (event.key !== "Enter" || event.shiftKey || event.nativeEvent.isComposing) return;
          event.preventDefault();
          void submit();
        }}
      />
      <div className="dm-composer-row">
        <span className="dm-composer-hint">{bilingual("Enter sends, Shift + Enter adds a line.", "Enter gönderir, Shift + Enter satır ekler.")}</span>
        {text.length >= COUNTER_FROM ? <span className="dm-composer-count">{`${text.length}/${MESSAGE_MAX}`}</span> : null}
        <Button type="submit" variant="primary" size="sm" disabled={blank || disabled}>
          {bilingual("Send", "Gönder")}
        </Button>
      </div>
    </form>
  );
}
