import { useState, type ReactNode } from "react";
import { BundleSheet } from "../../collections/BundleSheet";
import { resolveSlug } from "../../collections/catalogLists";
import { goToPlans } from "../../collections/plansScroll";
import { bilingual } from "../../i18n/language";
import { useServices } from "../../services";
import { communityErrorText } from "../errors";
import { toSiteError } from "../../site/errors";
import { useRoot } from "../../navigation/rootContext";
import { siteLink, type ItemTarget } from "./feed";

export function targetKey(target: ItemTarget): string {
  switch (target.kind) {
    case "link":
      return target.url;
    case "find":
      return target.slug;
    default:
      return target.id;
  }
}

/** Opens the targets of the news, picks and updates lists; `busy` is the key of the one opening. */
export function useItemOpener(flash: (text: string, danger?: boolean) => void): { open: (target: ItemTarget) => void; busy: string | null; sheet: ReactNode } {
  const root = useRoot();
  const { desktop, site } = useServices();
  const [busy, setBusy] = useState<string | null>(null);
  const [bundle, setBundle] = useState<{ id: string; title: string } | null>(null);

  const open = (target: ItemTarget) => {
    if (busy) return;
    switch (target.kind) {
      case "tool":
        setBusy(target.id);
        void root.openTool(target.id).finally(() => setBusy(null));
        return;
      case "product":
        root.openLink(siteLink(`product?id=${encodeURIComponent(target.id)}`));
        return;
      case "link":
        root.openLink(target.url);
        return;
      case "find":
        setBusy(target.slug);
        void resolveSlug(desktop, target.slug, root.overview?.featured ?? [])
          .then(
            (item) => {
              if (item) root.openItem(item);
              else flash(bilingual(`${target.slug} is not in the app catalog yet.`, `${target.slug} henüz uygulama kataloğunda yok.`), true);
            },
            () => flash(bilingual("The catalog could not be searched just now.", "Katalogda şu an arama yapılamadı."), true),
          )
          .finally(() => setBusy(null));
        return;
      case "bundle":
        setBusy(target.id);
        void site
          .siteBundle(target.id, 1)
          .then(
            () => setBundle({ id: target.id, title: target.title }),
            (error) => flash(bilingual(`The bundle could not open. ${communityErrorText(toSiteError(error))}`, `Paket açılamadı. ${communityErrorText(toSiteError(error))}`), true),
          )
          .finally(() => setBusy(null));
        return;
    }
  };

  const sheet = (
    <BundleSheet
      bundle={bundle}
      onClose={() => setBundle(null)}
      onGetCredits={() => {
        setBundle(null);
        root.switchTab("explore");
        goToPlans(root.motion === "reduced");
      }}
    />
  );
  return { open, busy, sheet };
}
