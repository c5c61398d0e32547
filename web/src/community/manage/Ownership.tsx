import { useEffect, useState, useSyncExternalStore } from "react";
import { bilingual, useLanguage } from "../../i18n/language";
import { formatLongDate } from "../../i18n/format";
import type { SiteCall } from "../../site/call";
import { toSiteError } from "../../site/errors";
import { Button } from "../../ui/Button";
import type { ManageCommands } from "./api";
import { manageCommands } from "./api";
import { transferState, type ManagePage } from "./capabilities";
import { ConfirmDialog } from "./ConfirmDialog";
import { manageErrorText } from "./errorText";
import { memberDateLine, readMember, type ManagedMember } from "./members";
import { ManagePageCache } from "./pageCache";
import { onePer } from "../../lib/onePer";

/** The page's one management page cache for a site call. */
export const managePageCache = onePer((call: SiteCall) => {
  const commands = manageCommands(call);
  return new ManagePageCache((id) => commands.page(id));
});

/** The management page of a community, read through the cache when shown. */
export function useManagePage(cache: ManagePageCache, id: string): ManagePage | null {
  const entry = useSyncExternalStore(
    (listener) => cache.subscribe(listener),
    () => cache.entry(id),
  );
  useEffect(() => cache.read(id), [cache, id]);
  return entry.data;
}

/** How many changes made here the management page has followed; grows after each forced reload. */
export function useManagePageChanges(cache: ManagePageCache, id: string): number {
  return useSyncExternalStore(
    (listener) => cache.subscribe(listener),
    () => cache.entry(id).changes,
  );
}

type OwnershipProps = {
  community: { id: string; name?: string; owner?: { id?: string | null; name?: string | null } | null };
  cache: ManagePageCache;
  commands: Pick<ManageCommands, "member" | "members">;
  frozen: boolean;
  reload: () => void;
  flash: (text: string) => void;
};

/** The owner's card to hand the community to a moderator, or to withdraw an open offer. */
export function TransferCard({ community, cache, commands, frozen }: OwnershipProps) {
  useLanguage();
  const page = useManagePage(cache, community.id);
  const changes = useManagePageChanges(cache, community.id);
  const [moderators, setModerators] = useState<ManagedMember[]>([]);
  const [picked, setPicked] = useState<string | null>(null);
  const [dialog, setDialog] = useState<{ busy: boolean; error: string | null } | null>(null);
  const [note, setNote] = useState<{ text: string; danger?: boolean } | null>(null);
  useEffect(() => {
    let live = true;
    void commands.members(community.id, "uye", true, null).then(
      (answer) => live && setModerators(answer.items.map(readMember).filter((member) => member.role === "yonetici")),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [commands, community.id, changes]);
  const state = transferState(page, null, true, Date.now());
  const name = community.name ?? "";

  const withdraw = async () => {
    try {
      await commands.member(community.id, { action: "transferCancel" });
      cache.read(community.id, true);
      setNote({ text: bilingual("The offer was withdrawn.", "Teklif geri çekildi.") });
    } catch (error) {
      setNote({ text: manageErrorText(toSiteError(error), "transfer"), danger: true });
    }
  };
  const offer = async () => {
    const to = moderators.find((member) => member.id === picked);
    if (!to) return;
    setDialog({ busy: true, error: null });
    try {
      await commands.member(community.id, { action: "transfer", user: to.id });
      setDialog(null);
      cache.read(community.id, true);
      setNote({ text: bilingual(`Offer sent. Ownership moves when ${to.name} accepts.`, `Teklif gitti. ${to.name} kabul edince sahiplik geçer.`) });
    } catch (failure) {
      const error = toSiteError(failure);
      if (error.kind === "conflict" && error.code === "devir-var") cache.read(community.id, true);
      setDialog({ busy: false, error: manageErrorText(error, "transfer") });
    }
  };

  const chosen = moderators.find((member) => member.id === picked);
  return (
    <section className="manage-card" aria-label={bilingual("Transfer ownership", "Sahipliği devret")}>
      <h4>{bilingual("Transfer ownership", "Sahipliği devret")}</h4>
      {state.state === "outgoing" ? (
        <>
          <p>
            {moderators.find((member) => member.id === state.to)
              ? bilingual(`${moderators.find((member) => member.id === state.to)!.name} has not accepted the offer yet.`, `${moderators.find((member) => member.id === state.to)!.name} teklifi henüz kabul etmedi.`)
              : bilingual("An ownership offer is open.", "Açık bir devir teklifi var.")}{" "}
            {bilingual(`It lapses on ${formatLongDate(new Date(state.until))}.`, `${formatLongDate(new Date(state.until))} tarihinde düşer.`)}
          </p>
          <Button onClick={() => void withdraw()}>{bilingual("Withdraw offer", "Teklifi geri çek")}</Button>
        </>
      ) : moderators.length > 0 ? (
        <>
          <p>
            {bilingual(
              "The new owner is chosen from the moderators and has 7 days to accept. You stay a moderator with every permission.",
              "Yeni sahip moderatörler arasından seçilir ve teklifi 7 gün içinde kabul etmesi gerekir. Sen tüm izinlerle moderatör kalırsın.",
            )}
          </p>
          <Button variant="danger" disabled={frozen} onClick={() => setDialog({ busy: false, error: null })}>
            {bilingual("Transfer ownership…", "Sahipliği devret…")}
          </Button>
        </>
      ) : (
        <p>
          {bilingual(
            "Ownership can only go to a moderator. Make someone a moderator first.",
            "Sahiplik yalnız bir moderatöre devredilir. Önce birini moderatör yap.",
          )}
        </p>
      )}
      {note ? <p className={note.danger ? "manage-error" : "manage-note"}>{note.text}</p> : null}
      <ConfirmDialog
        open={dialog !== null}
        title={bilingual(`Transfer ownership of ${name}?`, `${name} sahipliği devredilsin mi?`)}
        consequence={bilingual("The moderator you pick becomes the owner as soon as they accept.", "Seçtiğin moderatör kabul ettiği anda sahip olur.")}
        points={[
          bilingual(
            "Name, visibility, slow mode, moderators, the log and deleting the community move to the new owner.",
            "Ad, görünürlük, yavaş mod, moderatörler, kayıt ve topluluğu silme yetkisi yeni sahibe geçer.",
          ),
          bilingual("You stay a moderator with every permission; only the new owner can change that.", "Sen tüm izinlerle moderatör kalırsın; bunu yalnız yeni sahip değiştirebilir."),
          bilingual(
            "The new owner’s account must be at least 7 days old and verified. The offer lapses after 7 days.",
            "Yeni sahibin hesabı en az 7 günlük ve doğrulanmış olmalı. Teklif 7 gün sonra düşer.",
          ),
        ]}
        confirmLabel={chosen ? bilingual(`Offer to ${chosen.name}`, `${chosen.name} kişisine teklif et`) : bilingual("Pick a moderator", "Bir moderatör seç")}
        typedName={name}
        ready={!!chosen}
        busy={dialog?.busy}
        error={dialog?.error}
        onConfirm={() => void offer()}
        onCancel={() => setDialog(null)}
      >
        <fieldset>
          <legend>{bilingual("New owner", "Yeni sahip")}</legend>
          {moderators.map((member) => (
            <label key={member.id} className="manage-radio">
              <input type="radio" name={`owner-${community.id}`} checked={picked === member.id} onChange={() => setPicked(member.id)} />
              {member.name} <span className="manage-hint">{memberDateLine(member)}</span>
            </label>
          ))}
        </fieldset>
      </ConfirmDialog>
    </section>
  );
}

/** For the moderator offered the community: accept or decline. */
export function OwnershipOfferBanner({ community, cache, commands, reload, flash, until }: OwnershipProps & { until: number }) {
  useLanguage();
  const [dialog, setDialog] = useState<{ busy: boolean; error: string | null } | null>(null);
  const [note, setNote] = useState<string | null>(null);
  const owner = community.owner?.name || bilingual("The owner", "Sahip");
  const name = community.name ?? "";
  const done = (text: string) => {
    cache.read(community.id, true);
    flash(text);
    setNote(text);
    reload();
  };
  const accept = async () => {
    setDialog({ busy: true, error: null });
    try {
      await commands.member(community.id, { action: "transferAccept" });
      setDialog(null);
      done(bilingual(`${name} is yours now.`, `${name} artık senin.`));
    } catch (error) {
      setDialog({ busy: false, error: manageErrorText(toSiteError(error), "accept-transfer") });
    }
  };
  const decline = async () => {
    try {
      await commands.member(community.id, { action: "transferCancel" });
      done(bilingual("You declined the offer.", "Teklifi reddettin."));
    } catch (error) {
      setNote(manageErrorText(toSiteError(error), "transfer"));
    }
  };
  return (
    <section className="manage-card" aria-label={bilingual("Ownership offer", "Sahiplik teklifi")}>
      <p>
        {bilingual(`${owner} wants to hand this community to you.`, `${owner} bu topluluğu sana devretmek istiyor.`)}{" "}
        {bilingual(`The offer lapses on ${formatLongDate(new Date(until))}.`, `Teklif ${formatLongDate(new Date(until))} tarihinde düşer.`)}
      </p>
      <Button variant="primary" onClick={() => setDialog({ busy: false, error: null })}>
        {bilingual("Accept…", "Kabul et…")}
      </Button>
      <Button onClick={() => void decline()}>{bilingual("Decline", "Reddet")}</Button>
      {note ? <p className="manage-note">{note}</p> : null}
      <ConfirmDialog
        open={dialog !== null}
        danger={false}
        title={bilingual(`Become the owner of ${name}?`, `${name} sahibi olmak ister misin?`)}
        consequence={bilingual("Ownership moves to you at once.", "Sahiplik hemen sana geçer.")}
        points={[
          bilingual(
            "Name, visibility, slow mode, moderators, the log and deleting the community become your responsibility.",
            "Ad, görünürlük, yavaş mod, moderatörler, kayıt ve topluluğu silme yetkisi sende olur.",
          ),
          bilingual(`${owner} stays a moderator with every permission.`, `${owner} tüm izinlerle moderatör kalır.`),
          bilingual("As the owner you cannot leave until you hand the community on.", "Sahip olarak topluluğu devretmeden ayrılamazsın."),
        ]}
        confirmLabel={bilingual("Become the owner", "Sahip ol")}
        busy={dialog?.busy}
        error={dialog?.error}
        onConfirm={() => void accept()}
        onCancel={() => setDialog(null)}
      />
    </section>
  );
}
