import { useEffect, useState } from "react";
import { bilingual, useLanguage } from "../i18n/language";
import { toSiteError } from "../site/errors";
import { EmptyState } from "../ui/feedback";
import type { PeopleCommands } from "../site/people";
import { Composer } from "./Composer";
import { peopleErrorText } from "./errors";
import { accountGate, type PeopleOps } from "./gate";
import { messageErrorText } from "./messages";
import { hasLink } from "./textLinks";

type Person = { id: string; name: string; handle: string | null; canMessage: boolean; connected: boolean };

/** A first message to a person: who they are, whether they take messages, and the link rule for strangers. */
export function NewConversation({
  user,
  name,
  commands,
  ops,
  onStarted,
}: {
  user: string;
  name?: string;
  commands: PeopleCommands;
  ops: PeopleOps;
  /** The conversation the first message went into; `request` when it waits for the person to accept it. */
  onStarted: (conversation: number, request: boolean) => void;
}) {
  useLanguage();
  const [person, setPerson] = useState<Person | null>(null);
  const [failure, setFailure] = useState<{ title: string; body?: string } | null>(null);
  const [status, setStatus] = useState<string | null>(null);

  useEffect(() => {
    let live = true;
    commands.profile(user).then(
      (profile) => {
        if (!live) return;
        setPerson({
          id: profile.id,
          name: profile.name,
          handle: profile.handle ?? null,
          canMessage: profile.can?.message !== false,
          connected: profile.rel?.state === "on",
        });
      },
      (error: unknown) => {
        if (!live) return;
        const failure = toSiteError(error);
        setFailure(
          failure.kind === "notFound"
            ? { title: bilingual("This person is not available", "Bu kişiye ulaşılamıyor"), body: bilingual("The profile is closed, or you cannot see each other.", "Profil kapalı ya da birbirinizi göremiyorsunuz.") }
            : { title: peopleErrorText(failure, "profile") },
        );
      },
    );
    return () => {
      live = false;
    };
  }, [commands, user]);

  if (failure) return <EmptyState title={failure.title} body={failure.body} />;
  const shownName = person?.name || name || "";
  const send = async (text: string) => {
    if (!person) return false;
    if (!(await accountGate(ops, true, bilingual("Verify your email to write messages.", "Mesaj yazmak için e-postanı doğrula.")))) return false;
    if (!person.connected && hasLink(text)) {
      setStatus(messageErrorText({ kind: "validation", code: "link", field: "text" }));
      return false;
    }
    setStatus(null);
    try {
      const answer = await commands.send(person.id, text);
      onStarted(answer.conversation, !person.connected);
      return true;
    } catch (error) {
      setStatus(messageErrorText(toSiteError(error)));
      return false;
    }
  };

  let note: string;
  if (!person) note = "";
  else if (!person.canMessage) note = bilingual(`${shownName || "This person"} is not taking messages right now.`, `${shownName || "Bu kişi"} şu an mesaj almıyor.`);
  else if (person.connected) note = bilingual("Say hello. Messages are private between the two of you.", "Merhaba de. Mesajlar ikiniz arasında özeldir.");
  else
    note = bilingual(
      "You are not connected, so your first message goes to their requests. It cannot contain links. You can write more once they accept.",
      "Bağlantınız yok; ilk mesajın isteklerine düşer. Bağlantı içeremez. Kabul edince daha fazla yazabilirsin.",
    );

  return (
    <div className="dm-conversation" data-state="new">
      <header className="dm-conversation-head">
        <span className="dm-person-name">{shownName}</span>
        {person?.handle ? <span className="dm-handle">@{person.handle}</span> : null}
      </header>
      <div className="dm-new">
        <h3>{bilingual("New conversation", "Yeni sohbet")}</h3>
        <p>{note}</p>
      </div>
      <p className="dm-status" role="status" data-tone={status ? "danger" : undefined}>
        {status}
      </p>
      <Composer disabled={!person || !person.canMessage} send={send} keep={`messages.draft.to.${user}`} />
    </div>
  );
}
