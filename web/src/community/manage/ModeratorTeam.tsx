import { useCallback, useEffect, useRef, useState } from "react";
import { bilingual, pick, useLanguage } from "../../i18n/language";
import { toSiteError } from "../../site/errors";
import { Button } from "../../ui/Button";
import { PersonLine } from "../display";
import type { ManageCommands } from "./api";
import { ConfirmDialog } from "./ConfirmDialog";
import { manageErrorText } from "./errorText";
import { actionDoneText, memberDateLine, readMember, usernameEntry, type ManagedMember } from "./members";
import { useManagePageChanges } from "./Ownership";
import type { ManagePageCache } from "./pageCache";
import { MAX_MODERATORS, PERMISSION_LIST, permissionCount, togglePermission } from "./permissions";

type ModeratorTeamProps = {
  communityId: string;
  frozen: boolean;
  commands: Pick<ManageCommands, "members" | "member">;
  /** The management page, forced to reload after each change of the team; the list follows it. */
  cache: ManagePageCache;
};

type RowState = { saving: boolean; note: { text: string; danger?: boolean } | null };

/**
 * The owner's team: the moderators, adding and removing them, and each one's rights. A moderator
 * whose rights the list did not give keeps every box disabled and the list is read again, so no
 * value is ever built from a guess. The list is read again whenever the management page follows a
 * change, so a member made moderator elsewhere on the page shows up here.
 */
export function ModeratorTeam({ communityId, frozen, commands, cache }: ModeratorTeamProps) {
  useLanguage();
  const [team, setTeam] = useState<ManagedMember[] | null>(null);
  const [failed, setFailed] = useState<string | null>(null);
  const [rows, setRows] = useState<Record<string, RowState>>({});
  const [typed, setTyped] = useState("");
  const [note, setNote] = useState<{ text: string; danger?: boolean } | null>(null);
  const [adding, setAdding] = useState(false);
  const [demoting, setDemoting] = useState<{ member: ManagedMember; busy: boolean; error: string | null } | null>(null);
  const generation = useRef(0);
  const rereads = useRef(0);
  const changes = useManagePageChanges(cache, communityId);
  const teamChanged = () => cache.read(communityId, true);

  const load = useCallback(async () => {
    const mine = ++generation.current;
    try {
      const page = await commands.members(communityId, "uye", true, null);
      if (mine !== generation.current) return;
      const members = page.items.map(readMember);
      setTeam(members);
      setFailed(null);
      // A moderator without known rights: read once more, the site may have been mid-change.
      if (members.some((member) => member.role === "yonetici" && member.perms === null) && rereads.current < 1) {
        rereads.current += 1;
        void load();
      }
    } catch (error) {
      if (mine === generation.current) setFailed(manageErrorText(toSiteError(error), "lists"));
    }
  }, [commands, communityId]);

  useEffect(() => {
    void load();
  }, [load, changes]);

  const moderators = (team ?? []).filter((member) => member.role === "yonetici");
  const owner = (team ?? []).find((member) => member.role === "sahip");
  const full = moderators.length >= MAX_MODERATORS;
  const setRow = (id: string, state: Partial<RowState>) =>
    setRows((current) => ({ ...current, [id]: { ...(current[id] ?? { saving: false, note: null }), ...state } }));

  const toggle = async (member: ManagedMember, bit: number, on: boolean) => {
    if (member.perms === null) return;
    const old = member.perms;
    const next = togglePermission(old, bit, on);
    const place = (perms: number | null) =>
      setTeam((current) => current?.map((row) => (row.id === member.id ? { ...row, perms } : row)) ?? current);
    place(next);
    setRow(member.id, { saving: true, note: null });
    try {
      const answer = await commands.member(communityId, { action: "perms", user: member.id, perms: next });
      place(typeof answer?.perms === "number" ? answer.perms : next);
      setRow(member.id, { saving: false, note: { text: bilingual("Saved", "Kaydedildi") } });
    } catch (error) {
      place(old);
      setRow(member.id, { saving: false, note: { text: manageErrorText(toSiteError(error), "perms"), danger: true } });
    }
  };

  const add = async () => {
    const user = usernameEntry(typed);
    if (!user) {
      setNote({ text: bilingual("Enter a member’s username like @ada.", "@ada gibi bir üyenin kullanıcı adını yaz."), danger: true });
      return;
    }
    setAdding(true);
    try {
      const answer = await commands.member(communityId, { action: "role", user, role: "moderator" });
      setTyped("");
      setNote({
        text:
          answer?.role === "yonetici"
            ? bilingual(`@${user} is now a moderator with the first four permissions.`, `@${user} artık moderatör; ilk dört izinle başladı.`)
            : bilingual(`@${user} could not become a moderator.`, `@${user} moderatör yapılamadı.`),
      });
      teamChanged();
    } catch (error) {
      setNote({ text: manageErrorText(toSiteError(error), "role"), danger: true });
    } finally {
      setAdding(false);
    }
  };

  const demote = async () => {
    if (!demoting) return;
    setDemoting({ ...demoting, busy: true, error: null });
    try {
      await commands.member(communityId, { action: "role", user: demoting.member.id, role: "member" });
      setNote({ text: actionDoneText("demote", demoting.member.name) });
      setDemoting(null);
      teamChanged();
    } catch (error) {
      setDemoting({ ...demoting, busy: false, error: manageErrorText(toSiteError(error), "role") });
    }
  };

  if (failed)
    return (
      <section className="manage-card">
        <p className="manage-error">{failed}</p>
        <Button onClick={() => void load()}>{bilingual("Try again", "Yeniden dene")}</Button>
      </section>
    );
  return (
    <section className="manage-card" aria-label={bilingual("Moderators", "Moderatörler")}>
      <h4>
        {bilingual("Moderators", "Moderatörler")} <span className="manage-hint">{bilingual(`${moderators.length} of 10`, `${moderators.length} / 10`)}</span>
      </h4>
      <p className="manage-hint">
        {bilingual(
          "Only the owner adds and removes moderators and sets what each one may do.",
          "Moderatörleri yalnız sahip ekler, çıkarır ve her birinin yapabileceklerini belirler.",
        )}
      </p>
      <div className="manage-inline-form">
        <input
          className="ui-input"
          aria-label={bilingual("Add a moderator", "Moderatör ekle")}
          placeholder={bilingual("username", "kullanıcı adı")}
          maxLength={21}
          value={typed}
          disabled={full || frozen}
          onChange={(event) => {
            setTyped(event.target.value);
            setNote(null);
          }}
          onKeyDown={(event) => event.key === "Enter" && void add()}
        />
        <Button onClick={() => void add()} disabled={full || frozen || adding} loading={adding}>
          {bilingual("Make moderator", "Moderatör yap")}
        </Button>
      </div>
      <p className="manage-hint">
        {full
          ? bilingual("At most 10 moderators. Remove one to make room.", "En çok 10 moderatör. Yer açmak için birini çıkar.")
          : bilingual(
              "Members only. A new moderator starts with the first four permissions; change them below.",
              "Yalnız üyeler. Yeni moderatör ilk dört izinle başlar; aşağıdan değiştirebilirsin.",
            )}
      </p>
      {note ? <p className={note.danger ? "manage-error" : "manage-note"}>{note.text}</p> : null}
      {owner ? (
        <p className="manage-owner-row community-member">
          <PersonLine person={owner} name={owner.name} /> {bilingual("Owner · every permission", "Sahip · bütün izinler")}{" "}
          <span className="manage-badge">{bilingual("Founder", "Kurucu")}</span>
        </p>
      ) : null}
      {team && moderators.length === 0 ? <p className="manage-hint">{bilingual("No moderators yet.", "Henüz moderatör yok.")}</p> : null}
      <ul className="manage-team community-member-rows">
        {moderators.map((member) => {
          const row = rows[member.id];
          const unknown = member.perms === null;
          const joined = memberDateLine(member);
          return (
            <li key={member.id} data-moderator={member.id} className="community-member">
              <PersonLine person={member} name={member.name} />
              {joined ? <span className="manage-hint">{joined}</span> : null}
              <Button size="sm" variant="ghost" disabled={frozen} onClick={() => setDemoting({ member, busy: false, error: null })}>
                {bilingual("Remove as moderator", "Moderatörlükten al")}
              </Button>
              <details>
                <summary>
                  {bilingual("Permissions", "İzinler")} {unknown ? "?" : permissionCount(member.perms ?? 0)} / 7
                </summary>
                {unknown ? (
                  <p className="manage-hint">{bilingual("These permissions could not be read. Reload the list.", "Bu izinler okunamadı. Listeyi yenile.")}</p>
                ) : null}
                {PERMISSION_LIST.map((entry) => (
                  <label key={entry.key} className="manage-permission">
                    <input
                      type="checkbox"
                      checked={!unknown && ((member.perms ?? 0) & entry.bit) !== 0}
                      disabled={unknown || frozen || row?.saving}
                      onChange={(event) => void toggle(member, entry.bit, event.target.checked)}
                    />
                    {pick(entry.label)} <span className="manage-hint">{pick(entry.hint)}</span>
                  </label>
                ))}
              </details>
              {row?.note ? <p className={row.note.danger ? "manage-error" : "manage-note"}>{row.note.text}</p> : null}
            </li>
          );
        })}
      </ul>
      <p className="manage-hint">
        {bilingual(
          "The owner cannot leave; they hand the community to a moderator first. If the owner’s account is deleted, ownership goes to the longest-serving moderator.",
          "Sahip ayrılamaz; önce topluluğu bir moderatöre devreder. Sahibin hesabı silinirse sahiplik en uzun süredir görevdeki moderatöre geçer.",
        )}
      </p>
      <ConfirmDialog
        open={demoting !== null}
        danger={false}
        title={demoting ? bilingual(`Remove ${demoting.member.name} as moderator?`, `${demoting.member.name} moderatörlükten alınsın mı?`) : ""}
        consequence={
          demoting
            ? bilingual(`${demoting.member.name} stays a member and loses every moderator permission.`, `${demoting.member.name} üye olarak kalır ve bütün moderatör izinlerini kaybeder.`)
            : ""
        }
        confirmLabel={bilingual("Remove as moderator", "Moderatörlükten al")}
        busy={demoting?.busy}
        error={demoting?.error}
        onConfirm={() => void demote()}
        onCancel={() => setDemoting(null)}
      />
    </section>
  );
}
