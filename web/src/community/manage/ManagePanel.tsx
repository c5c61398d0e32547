import { useMemo, useState } from "react";
import { bilingual, pick, useLanguage } from "../../i18n/language";
import { countLabel } from "../../i18n/format";
import { useServices } from "../../services";
import { toSiteError } from "../../site/errors";
import { Button } from "../../ui/Button";
import { ChoiceSwitch } from "../ChoiceSwitch";
import { manageCommands, type ManageCommands } from "./api";
import { AuditLog } from "./AuditLog";
import { firstSection, manageCapabilities, manageSections, SECTION_LABELS, transferState, type ManagedCommunity, type ManageSection } from "./capabilities";
import { CommunityDetailsForm } from "./CommunityDetailsForm";
import { ConfirmDialog } from "./ConfirmDialog";
import { manageErrorText } from "./errorText";
import { InsightsSection } from "./InsightsSection";
import { MemberLists } from "./MemberLists";
import { ModeratorTeam } from "./ModeratorTeam";
import { managePageCache, OwnershipOfferBanner, TransferCard, useManagePage } from "./Ownership";
import { PicturePicker } from "./PicturePicker";
import { useSiteMedia } from "../display";

export type ManagePanelCommunity = ManagedCommunity &
  Parameters<typeof CommunityDetailsForm>[0]["community"] & {
    avatar?: string | null;
    cover?: string | null;
    owner?: { id?: string | null; name?: string | null } | null;
  };

type ManagePanelProps = {
  community: ManagePanelCommunity;
  viewerId: string | null;
  /** Loads the community again after a change. */
  reload: () => void;
  /** Shows a passing message on the page. */
  flash: (text: string) => void;
  /** Closes the community page, after its deletion. */
  close?: () => void;
  asked?: ManageSection | null;
  commands?: ManageCommands;
};

/** The Manage tab: the sections the viewer's rights open, one at a time. */
export function ManagePanel({ community, viewerId, reload, flash, close, asked, commands: given }: ManagePanelProps) {
  useLanguage();
  const { siteLayer } = useServices();
  const commands = useMemo(() => given ?? manageCommands(siteLayer.siteCall), [given, siteLayer]);
  const caps = manageCapabilities(community);
  const sections = manageSections(caps);
  const [section, setSection] = useState<ManageSection | null>(firstSection(sections, asked));
  const active = section && sections.includes(section) ? section : firstSection(sections, asked);
  const avatar = useSiteMedia(community.avatar);
  const cover = useSiteMedia(community.cover);
  const [deleting, setDeleting] = useState<{ busy: boolean; error: string | null } | null>(null);
  const name = community.name ?? "";
  const cache = managePageCache(siteLayer.siteCall);
  const page = useManagePage(cache, community.id);
  const transfer = transferState(page, viewerId, caps.owner, Date.now());
  const ownership = { community, cache, commands, frozen: caps.frozen, reload, flash };

  const remove = async () => {
    setDeleting({ busy: true, error: null });
    try {
      await commands.remove(community.id);
      setDeleting(null);
      flash(bilingual(`${name} was deleted.`, `${name} silindi.`));
      close?.();
    } catch (error) {
      setDeleting({ busy: false, error: manageErrorText(toSiteError(error), "delete") });
    }
  };

  const members = community.members ?? 0;
  return (
    <section className="manage-panel" aria-label={bilingual(`Manage ${name}`, `${name} yönetimi`)}>
      <h3>{bilingual(`Manage ${name}`, `${name} yönetimi`)}</h3>
      <p className="manage-hint">
        {caps.owner
          ? bilingual("You own this community.", "Bu topluluğun sahibisin.")
          : bilingual(
              "You moderate this community. What you see here follows the permissions the owner gave you.",
              "Bu toplulukta moderatörsün. Burada gördüklerin sahibin verdiği izinlere göre.",
            )}
      </p>
      {sections.length > 1 ? (
        <ChoiceSwitch
          label={bilingual("Management sections", "Yönetim bölümleri")}
          choices={sections.map((key) => ({ key, label: pick(SECTION_LABELS[key]) }))}
          chosen={active}
          onChoose={setSection}
        />
      ) : null}
      {transfer.state === "incoming" ? <OwnershipOfferBanner {...ownership} until={transfer.until} /> : null}
      {caps.frozen ? (
        <p className="manage-notice" role="note">
          {bilingual(
            "The QUV team is reviewing this community. It is read-only until then; nothing here can be changed.",
            "QUV ekibi bu topluluğu inceliyor. O zamana kadar topluluk salt okunur; burada bir şey değiştirilemez.",
          )}
        </p>
      ) : null}
      {sections.length === 0 ? (
        <p className="manage-hint">
          {bilingual(
            "Your permissions here cover topics and chat. Use the actions on topics and messages directly.",
            "Buradaki izinlerin konular ve sohbetle ilgili. Konulardaki ve mesajlardaki işlemleri doğrudan kullan.",
          )}
        </p>
      ) : null}
      {active === "settings" ? (
        <div className="manage-settings">
          <section className="manage-card" aria-label={bilingual("Details", "Bilgiler")}>
            <h4>{bilingual("Details", "Bilgiler")}</h4>
            <CommunityDetailsForm
              community={community}
              owner={caps.owner}
              frozen={caps.frozen}
              commands={commands}
              onSaved={(text) => {
                flash(text);
                reload();
              }}
            />
          </section>
          {caps.media ? (
            <section className="manage-card" aria-label={bilingual("Pictures", "Görseller")}>
              <h4>{bilingual("Pictures", "Görseller")}</h4>
              <PicturePicker communityId={community.id} kind="avatar" current={avatar} frozen={caps.frozen} commands={commands} reload={reload} />
              <PicturePicker communityId={community.id} kind="cover" current={cover} frozen={caps.frozen} commands={commands} reload={reload} />
            </section>
          ) : null}
          {caps.remove ? (
            <section className="manage-card" aria-label={bilingual("Delete community", "Topluluğu sil")}>
              <h4>{bilingual("Delete community", "Topluluğu sil")}</h4>
              <p>
                {bilingual(
                  "Topics, replies, chat and memberships are deleted for good. This cannot be undone.",
                  "Konular, yanıtlar, sohbet ve üyelikler kalıcı olarak silinir. Geri alınamaz.",
                )}
              </p>
              <Button variant="danger" disabled={caps.frozen} onClick={() => setDeleting({ busy: false, error: null })}>
                {bilingual("Delete community…", "Topluluğu sil…")}
              </Button>
            </section>
          ) : null}
        </div>
      ) : null}
      {active === "members" ? (
        <div className="manage-members-section">
          <MemberLists
            communityId={community.id}
            viewerId={viewerId}
            rights={{ owner: caps.owner, requests: caps.requests, members: caps.members, roles: caps.roles }}
            frozen={caps.frozen}
            visibility={community.visibility}
            commands={commands}
            reload={reload}
            onRoleChanged={() => cache.read(community.id, true)}
          />
          {caps.roles ? <ModeratorTeam communityId={community.id} frozen={caps.frozen} commands={commands} cache={cache} /> : null}
          {caps.transfer ? <TransferCard {...ownership} /> : null}
          <p className="manage-foot">
            {countLabel(members, ["member", "members"], "üye")} <Button size="sm" variant="ghost" onClick={reload}>{bilingual("Refresh", "Yenile")}</Button>
          </p>
        </div>
      ) : null}
      {active === "insights" ? <InsightsSection communityId={community.id} commands={commands} /> : null}
      {active === "log" ? <AuditLog communityId={community.id} commands={commands} /> : null}
      <ConfirmDialog
        open={deleting !== null}
        title={bilingual(`Delete ${name}?`, `${name} silinsin mi?`)}
        consequence={bilingual("This deletes the community for everyone, at once and for good.", "Topluluk herkes için hemen ve kalıcı olarak silinir.")}
        points={[
          members === 1
            ? bilingual("1 membership, every invitation and request end.", "1 üyelik, tüm davetler ve istekler biter.")
            : bilingual(`${members} memberships, every invitation and request end.`, `${members} üyelik, tüm davetler ve istekler biter.`),
          bilingual("Every topic and reply, the chat and the pictures are deleted.", "Bütün konular ve yanıtlar, sohbet ve görseller silinir."),
          bilingual("The address may be taken by someone else afterwards.", "Adres sonra başkası tarafından alınabilir."),
        ]}
        confirmLabel={bilingual("Delete for good", "Kalıcı olarak sil")}
        typedName={name}
        busy={deleting?.busy}
        error={deleting?.error}
        onConfirm={() => void remove()}
        onCancel={() => setDeleting(null)}
      />
    </section>
  );
}
