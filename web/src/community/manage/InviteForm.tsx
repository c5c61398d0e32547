import { useState } from "react";
import { bilingual, useLanguage } from "../../i18n/language";
import { toSiteError } from "../../site/errors";
import { Button } from "../../ui/Button";
import type { ManageCommands } from "./api";
import { manageErrorText } from "./errorText";
import { inviteText, usernameEntry } from "./members";

type InviteFormProps = {
  communityId: string;
  frozen: boolean;
  commands: Pick<ManageCommands, "member">;
  /** An invitation went out: the open invitations changed. */
  onInvited?: () => void;
};

/** A username and Invite; a username outside the rule never reaches the site. */
export function InviteForm({ communityId, frozen, commands, onInvited }: InviteFormProps) {
  useLanguage();
  const [typed, setTyped] = useState("");
  const [sending, setSending] = useState(false);
  const [note, setNote] = useState<{ text: string; danger?: boolean } | null>(null);

  const invite = async () => {
    if (sending) return;
    const user = usernameEntry(typed);
    if (!user) {
      setNote({ text: bilingual("Enter a username like @ada.", "@ada gibi bir kullanıcı adı yaz."), danger: true });
      return;
    }
    setSending(true);
    try {
      const answer = await commands.member(communityId, { action: "invite", user });
      setNote({ text: inviteText(user, answer?.state) });
      if (answer?.state !== "uye" && answer?.state !== "istek") {
        setTyped("");
        onInvited?.();
      }
    } catch (error) {
      setNote({ text: manageErrorText(toSiteError(error), "invite"), danger: true });
    } finally {
      setSending(false);
    }
  };

  return (
    <>
      <div className="manage-inline-form">
        <input
          className="ui-input"
          aria-label={bilingual("Username to invite", "Davet edilecek kullanıcı adı")}
          placeholder={bilingual("username", "kullanıcı adı")}
          maxLength={21}
          value={typed}
          disabled={frozen}
          onChange={(event) => {
            setTyped(event.target.value);
            setNote(null);
          }}
          onKeyDown={(event) => event.key === "Enter" && void invite()}
        />
        <Button onClick={() => void invite()} disabled={frozen || sending} loading={sending}>
          {bilingual("Invite", "Davet et")}
        </Button>
      </div>
      <p className="manage-hint">{bilingual("They get a notification and can accept or decline.", "Bildirim alır; kabul edebilir ya da reddedebilir.")}</p>
      {note ? <p className={note.danger ? "manage-error" : "manage-note"}>{note.text}</p> : null}
    </>
  );
}
