import { useMemo, useState } from "react";
import { bilingual, useLanguage } from "../../i18n/language";
import { useServices } from "../../services";
import { useSession } from "../../site/session";
import { Button } from "../../ui/Button";
import { Dialog } from "../../ui/Dialog";
import { Menu, type MenuEntry } from "../../ui/Menu";
import type { PageSlotProps } from "../slotTypes";
import { manageCommands } from "./api";
import { manageCapabilities, manageSections, transferState } from "./capabilities";
import { managePageCache, OwnershipOfferBanner, useManagePage } from "./Ownership";
import { CommunityDetailsForm } from "./CommunityDetailsForm";
import { InviteForm } from "./InviteForm";
import { ManagePanel, type ManagePanelCommunity } from "./ManagePanel";

/** The Manage tab of a community page. */
export function ManageTab({ community, share, reload, close }: PageSlotProps) {
  const { session } = useServices();
  const state = useSession(session);
  return <ManagePanel community={community as ManagePanelCommunity} viewerId={state.user?.id ?? null} reload={reload} flash={share.flash} close={close} />;
}

/** The header's Manage menu (edit the details or invite someone in a dialog, or open the Manage tab) and an offered ownership. */
export function ManageEntry({ community, share, reload, showTab }: PageSlotProps) {
  useLanguage();
  const { siteLayer, session } = useServices();
  const commands = useMemo(() => manageCommands(siteLayer.siteCall), [siteLayer]);
  const [editing, setEditing] = useState(false);
  const [offer, setOffer] = useState(false);
  const [inviting, setInviting] = useState(false);
  const viewer = useSession(session).user?.id ?? null;
  const cache = managePageCache(siteLayer.siteCall);
  const page = useManagePage(cache, community.id);
  const caps = manageCapabilities(community as ManagePanelCommunity);
  const transfer = transferState(page, viewer, caps.owner, Date.now());
  if (!caps.manage) return null;
  const items: MenuEntry[] = [];
  if (caps.editInfo && !caps.frozen) items.push({ id: "edit", label: bilingual("Edit community", "Topluluğu düzenle"), onSelect: () => setEditing(true) });
  if (caps.requests && !caps.frozen) items.push({ id: "invite", label: bilingual("Invite someone", "Birini davet et"), onSelect: () => setInviting(true) });
  if (manageSections(caps).length > 0) items.push({ id: "open", label: bilingual("Open management", "Yönetimi aç"), onSelect: () => showTab("manage") });
  if (items.length === 0 && transfer.state !== "incoming") return null;
  return (
    <>
      {transfer.state === "incoming" ? (
        <>
          <Button variant="primary" onClick={() => setOffer(true)}>
            {bilingual("Ownership offered", "Sahiplik teklif edildi")}
          </Button>
          <Dialog open={offer} onClose={() => setOffer(false)} title={bilingual("Ownership offer", "Sahiplik teklifi")}>
            <OwnershipOfferBanner
              community={community as ManagePanelCommunity}
              cache={cache}
              commands={commands}
              frozen={caps.frozen}
              reload={reload}
              flash={share.flash}
              until={transfer.until}
            />
          </Dialog>
        </>
      ) : null}
      {items.length ? <Menu label={bilingual("Manage", "Yönet")} items={items} trigger={<Button>{bilingual("Manage", "Yönet")}</Button>} /> : null}
      <Dialog open={editing} onClose={() => setEditing(false)} title={bilingual(`Edit ${community.name}`, `${community.name} düzenle`)}>
        {!caps.owner ? <p className="manage-hint">{bilingual("Name, visibility and slow mode stay with the owner.", "Ad, görünürlük ve yavaş mod sahipte kalır.")}</p> : null}
        <CommunityDetailsForm
          community={community as ManagePanelCommunity}
          owner={caps.owner}
          frozen={caps.frozen}
          commands={commands}
          onSaved={(text) => {
            share.flash(text);
            reload();
            setEditing(false);
          }}
          onClose={() => setEditing(false)}
        />
      </Dialog>
      <Dialog open={inviting} onClose={() => setInviting(false)} title={bilingual(`Invite to ${community.name}`, `${community.name} topluluğuna davet et`)}>
        {inviting ? <InviteForm communityId={community.id} frozen={caps.frozen} commands={commands} /> : null}
      </Dialog>
    </>
  );
}

/** The sections a viewer may manage, for the page's decision to show the tab. */
export function manageSectionsOf(community: PageSlotProps["community"]): readonly string[] {
  return manageSections(manageCapabilities(community as ManagePanelCommunity));
}
