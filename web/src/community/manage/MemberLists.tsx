import { useCallback, useEffect, useRef, useState } from "react";
import { MoreHorizontal } from "lucide-react";
import { bilingual, pick, useLanguage } from "../../i18n/language";
import { toSiteError } from "../../site/errors";
import { Button, IconButton } from "../../ui/Button";
import { Menu } from "../../ui/Menu";
import { ChoiceSwitch } from "../ChoiceSwitch";
import { PersonLine } from "../display";
import { roleLabel } from "../labels";
import type { ManageCommands } from "./api";
import { ConfirmDialog } from "./ConfirmDialog";
import { manageErrorText } from "./errorText";
import { InviteForm } from "./InviteForm";
import {
  actionDoneText,
  actionPayload,
  appendPage,
  firstList,
  MEMBER_LISTS,
  memberDateLine,
  readMember,
  rowActions,
  visibleLists,
  type ManagedMember,
  type MemberAction,
  type MemberList,
} from "./members";

type Rights = { owner: boolean; requests: boolean; members: boolean; roles: boolean };

type Note = { text: string; danger?: boolean } | null;

/** Actions shown as buttons on the row; the others sit in the row's menu. */
const ROW_BUTTONS: readonly MemberAction[] = ["accept", "decline", "withdraw", "unban"];

const ASKS_FIRST: readonly MemberAction[] = ["remove", "ban", "demote"];

const ACTION_LABELS: Record<MemberAction, { en: string; tr: string }> = {
  accept: { en: "Accept", tr: "Kabul et" },
  decline: { en: "Decline", tr: "Reddet" },
  withdraw: { en: "Withdraw invitation", tr: "Daveti geri al" },
  unban: { en: "Lift ban", tr: "Yasağı kaldır" },
  promote: { en: "Make moderator", tr: "Moderatör yap" },
  demote: { en: "Remove as moderator", tr: "Moderatörlükten al" },
  remove: { en: "Remove from community", tr: "Topluluktan çıkar" },
  ban: { en: "Ban", tr: "Yasakla" },
};

function confirmTexts(action: MemberAction, name: string, visibility: string | undefined) {
  if (action === "ban")
    return {
      title: bilingual(`Ban ${name}?`, `${name} yasaklansın mı?`),
      text: bilingual(
        `${name} is removed and can no longer see this community, join it or be invited until you lift the ban.`,
        `${name} çıkarılır; yasağı kaldırana kadar bu topluluğu göremez, katılamaz ve davet edilemez.`,
      ),
      button: bilingual("Ban", "Yasakla"),
    };
  if (action === "demote")
    return {
      title: bilingual(`Remove ${name} as moderator?`, `${name} moderatörlükten alınsın mı?`),
      text: bilingual(`${name} stays a member and loses every moderator permission.`, `${name} üye olarak kalır ve bütün moderatör izinlerini kaybeder.`),
      button: bilingual("Remove as moderator", "Moderatörlükten al"),
    };
  const back =
    visibility === "gizli"
      ? bilingual("They can only come back with a new invitation.", "Ancak yeni bir davetle geri dönebilir.")
      : visibility === "onayli"
        ? bilingual("They can ask to join again.", "Yeniden katılma isteği gönderebilir.")
        : bilingual("They can join again at any time.", "İstediği zaman yeniden katılabilir.");
  return {
    title: bilingual(`Remove ${name}?`, `${name} çıkarılsın mı?`),
    text: `${bilingual(`${name} loses access to the members’ topics and the chat.`, `${name} üyelere açık konulara ve sohbete erişimini kaybeder.`)} ${back}`,
    button: bilingual("Remove", "Çıkar"),
  };
}

type ListState = { items: ManagedMember[]; next: string | null; loaded: boolean; error: string | null; moreError: string | null };

type MemberListsProps = {
  communityId: string;
  viewerId: string | null;
  rights: Rights;
  frozen: boolean;
  visibility?: string;
  commands: Pick<ManageCommands, "members" | "member">;
  reload: () => void;
  /** Someone was made a moderator or a member again. */
  onRoleChanged: () => void;
};

/** Invitations and the member lists with the actions the viewer may take on each row. */
export function MemberLists({ communityId, viewerId, rights, frozen, visibility, commands, reload, onRoleChanged }: MemberListsProps) {
  useLanguage();
  const lists = visibleLists(rights);
  const [shown, setShown] = useState<MemberList | null>(firstList(lists));
  const [state, setState] = useState<Partial<Record<MemberList, ListState>>>({});
  const [running, setRunning] = useState(false);
  const [note, setNote] = useState<Note>(null);
  const [confirming, setConfirming] = useState<{ action: MemberAction; member: ManagedMember; error: string | null } | null>(null);
  const generation = useRef(0);

  const load = useCallback(
    async (list: MemberList, before: string | null) => {
      const mine = generation.current;
      try {
        const page = await commands.members(communityId, list, false, before);
        if (mine !== generation.current) return;
        const rows = page.items.map(readMember);
        setState((current) => {
          const held = before ? (current[list]?.items ?? []) : [];
          return { ...current, [list]: { items: appendPage(held, rows), next: page.next ?? null, loaded: true, error: null, moreError: null } };
        });
      } catch (error) {
        if (mine !== generation.current) return;
        const text = manageErrorText(toSiteError(error), "lists");
        setState((current) => {
          const held = current[list] ?? { items: [], next: null, loaded: false, error: null, moreError: null };
          return { ...current, [list]: before ? { ...held, moreError: text } : { ...held, error: text } };
        });
      }
    },
    [commands, communityId],
  );

  useEffect(() => {
    if (shown && !state[shown]) void load(shown, null);
  }, [shown, state, load]);

  const run = async (action: MemberAction, member: ManagedMember) => {
    if (running) return;
    setRunning(true);
    setNote(null);
    setConfirming((current) => (current ? { ...current, error: null } : current));
    try {
      const answer = await commands.member(communityId, actionPayload(action, member.id));
      const list = shown!;
      setState((current) => {
        const held = current[list];
        if (!held) return current;
        const items =
          action === "promote" || action === "demote"
            ? held.items.map((row) =>
                row.id === member.id
                  ? { ...row, role: answer?.role ?? (action === "promote" ? "yonetici" : "uye"), perms: action === "promote" ? 15 : null }
                  : row,
              )
            : held.items.filter((row) => row.id !== member.id);
        return { ...current, [list]: { ...held, items } };
      });
      setNote({ text: actionDoneText(action, member.name, answer?.state) });
      setConfirming(null);
      if (action === "promote" || action === "demote") onRoleChanged();
      else reload();
    } catch (error) {
      const text = manageErrorText(toSiteError(error), action === "promote" || action === "demote" ? "role" : "members");
      if (confirming) setConfirming((current) => (current ? { ...current, error: text } : current));
      else setNote({ text, danger: true });
    } finally {
      setRunning(false);
    }
  };

  const current = shown ? state[shown] : undefined;
  const texts = confirming ? confirmTexts(confirming.action, confirming.member.name, visibility) : null;
  return (
    <div className="manage-members">
      {rights.requests ? (
        <section className="manage-card" aria-label={bilingual("Invite someone", "Birini davet et")}>
          <h4>{bilingual("Invite someone", "Birini davet et")}</h4>
          <InviteForm
            communityId={communityId}
            frozen={frozen}
            commands={commands}
            onInvited={() =>
              setState((current) => {
                const rest = { ...current };
                delete rest.davet;
                return rest;
              })
            }
          />
        </section>
      ) : null}
      {lists.length > 0 ? (
        <section className="manage-card" aria-label={bilingual("People", "Kişiler")}>
          {lists.length > 1 ? (
            <ChoiceSwitch
              label={bilingual("List", "Liste")}
              choices={lists.map((list) => ({ key: list, label: pick(MEMBER_LISTS.find((item) => item.key === list)!.label) }))}
              chosen={shown}
              onChoose={setShown}
            />
          ) : null}
          {current?.error ? (
            <div>
              <p className="manage-error">{current.error}</p>
              <Button onClick={() => void load(shown!, null)}>{bilingual("Try again", "Yeniden dene")}</Button>
            </div>
          ) : null}
          {current?.loaded && current.items.length === 0 ? <p className="manage-hint">{pick(MEMBER_LISTS.find((item) => item.key === shown)!.empty)}</p> : null}
          <ul className="manage-rows community-member-rows">
            {(current?.items ?? []).map((member) => {
              const actions = rowActions(member, rights, viewerId);
              const start = (action: MemberAction) => (ASKS_FIRST.includes(action) ? setConfirming({ action, member, error: null }) : void run(action, member));
              const inMenu = actions.filter((action) => !ROW_BUTTONS.includes(action));
              const menuLabel = bilingual(`Actions for ${member.name}`, `${member.name} için işlemler`);
              const dateLine = memberDateLine(member);
              const role = member.state === "uye" ? roleLabel(member.role) : undefined;
              return (
                <li key={member.id} data-member={member.id} className="community-member">
                  <PersonLine person={member} name={member.name} />
                  {role ? <span className="community-role">{role}</span> : null}
                  {dateLine ? <span className="manage-hint">{dateLine}</span> : null}
                  {actions
                    .filter((action) => ROW_BUTTONS.includes(action))
                    .map((action) => (
                      <Button
                        key={action}
                        size="sm"
                        variant={action === "accept" ? "primary" : "secondary"}
                        disabled={running || frozen}
                        aria-label={`${pick(ACTION_LABELS[action])} · ${member.name}`}
                        onClick={() => start(action)}
                      >
                        {pick(ACTION_LABELS[action])}
                      </Button>
                    ))}
                  {inMenu.length > 0 ? (
                    <Menu
                      label={menuLabel}
                      placement="bottom-end"
                      items={inMenu.map((action) => ({
                        id: action,
                        label: pick(ACTION_LABELS[action]),
                        tone: action === "remove" || action === "ban" ? "danger" : undefined,
                        disabled: running || frozen,
                        onSelect: () => start(action),
                      }))}
                      trigger={<IconButton label={menuLabel} size="sm" disabled={running || frozen} icon={<MoreHorizontal size={16} aria-hidden="true" />} />}
                    />
                  ) : null}
                </li>
              );
            })}
          </ul>
          {current?.moreError ? <p className="manage-error">{current.moreError}</p> : null}
          {current?.next ? (
            <Button onClick={() => void load(shown!, current.next)}>{bilingual("Show more", "Daha fazla göster")}</Button>
          ) : null}
          {note ? <p className={note.danger ? "manage-error" : "manage-note"}>{note.text}</p> : null}
        </section>
      ) : null}
      <ConfirmDialog
        open={confirming !== null}
        danger={confirming?.action !== "demote"}
        title={texts?.title ?? ""}
        consequence={texts?.text ?? ""}
        confirmLabel={texts?.button ?? ""}
        busy={running}
        error={confirming?.error}
        onConfirm={() => confirming && void run(confirming.action, confirming.member)}
        onCancel={() => setConfirming(null)}
      />
    </div>
  );
}
