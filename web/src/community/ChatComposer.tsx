import { useEffect, useRef, useState, useSyncExternalStore, type RefObject } from "react";
import { bilingual, useLanguage } from "../i18n/language";
import { useServices } from "../services";
import { Button } from "../ui/Button";
import { clockText, type ChatSender } from "./chatMessages";
import type { ChatRoom } from "./chatRoom";
import { insertMention, mentionCandidates, mentionQuery, suggestMentions, type Candidate, type MentionQuery } from "./mentions";

type Member = { handle?: string | null; name?: string | null };

/** The chat's text field: Enter sends, Shift+Enter breaks the line, "@" suggests people to mention. */
export function ChatComposer({
  room,
  communityId,
  owner,
  ownHandle,
  fieldRef,
  locale,
}: {
  room: ChatRoom;
  communityId: string;
  owner: ChatSender | null;
  ownHandle: string | undefined;
  fieldRef: RefObject<HTMLTextAreaElement | null>;
  locale: string;
}) {
  useLanguage();
  const { siteExtras } = useServices();
  const state = useSyncExternalStore(room.subscribe, room.snapshot);
  const [text, setText] = useState("");
  const [query, setQuery] = useState<MentionQuery | undefined>(undefined);
  const [selected, setSelected] = useState(0);
  const [members, setMembers] = useState<Member[] | null>(null);
  const asked = useRef(false);
  const [, tick] = useState(0);
  const left = room.countdown();

  // The slow-mode countdown ticks once a second and clears at zero.
  useEffect(() => {
    if (state.slowUntil <= Date.now()) return;
    const timer = setInterval(() => {
      tick((n) => n + 1);
      if (state.slowUntil <= Date.now()) clearInterval(timer);
    }, 1000);
    return () => clearInterval(timer);
  }, [state.slowUntil]);

  useEffect(() => {
    if (!query || asked.current) return;
    asked.current = true;
    siteExtras.members(communityId, null).then(
      (answer) => setMembers(((answer as { items?: Member[] } | null)?.items ?? []) as Member[]),
      () => setMembers([]),
    );
  }, [query, siteExtras, communityId]);

  const suggestions: Candidate[] = query ? suggestMentions(mentionCandidates(owner, state.messages, members ?? []), query.query, ownHandle, locale) : [];
  const listOpen = suggestions.length > 0;

  const follow = (element: HTMLTextAreaElement) => {
    setQuery(mentionQuery(element.value, element.selectionStart ?? element.value.length));
    setSelected(0);
  };
  const choose = (candidate: Candidate) => {
    const element = fieldRef.current;
    if (!element || !query) return;
    const caret = element.selectionStart ?? text.length;
    const next = insertMention(text, caret, query, candidate.handle);
    setText(next.text);
    setQuery(undefined);
    requestAnimationFrame(() => {
      element.focus();
      element.setSelectionRange(next.caret, next.caret);
    });
  };
  const send = () => {
    if (room.send(text)) {
      setText("");
      setQuery(undefined);
    }
  };

  const length = text.trim().length;
  const slow = state.slow;
  const hint =
    left > 0 ? (
      `${bilingual("Slow mode is on. Your next message can go in", "Yavaş mod açık. Sıradaki mesajına kalan:")} ${clockText(left)}`
    ) : length >= 900 ? (
      <span className="community-counter" data-over={length > 1000 ? "" : undefined}>
        {length} / 1000
      </span>
    ) : slow > 0 ? (
      bilingual(
        `Slow mode: one message every ${slow} s. Enter sends, Shift+Enter starts a new line.`,
        `Yavaş mod: ${slow} sn’de bir mesaj. Enter gönderir, Shift+Enter yeni satır açar.`,
      )
    ) : (
      bilingual("Enter sends, Shift+Enter starts a new line. Type @ to mention someone.", "Enter gönderir, Shift+Enter yeni satır açar. Birini anmak için @ yaz.")
    );

  return (
    <form
      className="chat-composer"
      onSubmit={(event) => {
        event.preventDefault();
        send();
      }}
    >
      <label className="community-field">
        <span>{bilingual("Your message", "Mesajın")}</span>
        <textarea
          ref={fieldRef}
          rows={2}
          maxLength={1000}
          placeholder={bilingual("Write a message", "Bir mesaj yaz")}
          value={text}
          aria-autocomplete="list"
          aria-expanded={listOpen}
          onChange={(event) => {
            setText(event.target.value);
            follow(event.target);
          }}
          onSelect={(event) => follow(event.currentTarget)}
          onKeyDown={(event) => {
            if (event.nativeEvent.isComposing) return;
            if (listOpen) {
              if (event.key === "ArrowDown" || event.key === "ArrowUp") {
                event.preventDefault();
                const step = event.key === "ArrowDown" ? 1 : -1;
                setSelected((current) => (current + step + suggestions.length) % suggestions.length);
                return;
              }
              if ((event.key === "Enter" || event.key === "Tab") && !event.shiftKey) {
                event.preventDefault();
                choose(suggestions[Math.min(selected, suggestions.length - 1)]);
                return;
              }
              if (event.key === "Escape") {
                event.preventDefault();
                setQuery(undefined);
                return;
              }
            }
            if (event.key === "Enter" && !event.shiftKey) {
              event.preventDefault();
              send();
            }
          }}
        />
      </label>
      {listOpen ? (
        <ul className="chat-mentions" role="listbox" aria-label={bilingual("People to mention", "Anılacak kişiler")}>
          {suggestions.map((candidate, index) => (
            <li
              key={candidate.handle}
              role="option"
              aria-selected={index === selected}
              onMouseDown={(event) => {
                event.preventDefault();
                choose(candidate);
              }}
            >
              @{candidate.handle}
              {candidate.name ? <span> {candidate.name}</span> : null}
            </li>
          ))}
        </ul>
      ) : null}
      <p className="chat-hint">{hint}</p>
      <Button type="submit" variant="primary" disabled={length === 0 || left > 0}>
        {bilingual("Send", "Gönder")}
      </Button>
    </form>
  );
}
