import { countLabel } from "../i18n/format";
import { bilingual } from "../i18n/language";
import { useRoot } from "../navigation/rootContext";
import type { AccountListState } from "../site/accountList";
import type { SiteCommands } from "../site/commands";
import { SITE_HOST } from "../config/site";
import { Button } from "../ui/Button";
import { sharedRows, type SharedRow } from "./dashboard";
import { EmptyNote, ListStatus, type ListViewer } from "./DashboardParts";

export type ProductsAnswer = Awaited<ReturnType<SiteCommands["siteMyProducts"]>>;

const STATUS_TEXT: Record<SharedRow["status"], [string, string]> = {
  review: ["In review", "İncelemede"],
  live: ["Live", "Yayında"],
  rejected: ["Rejected", "Reddedildi"],
  unknown: ["Unknown", "Bilinmiyor"],
};

function rowMeta(row: SharedRow): string {
  if (row.kind === "free") return [row.detail, bilingual("Free · GitHub repo", "Ücretsiz · GitHub reposu"), countLabel(row.agents.length, ["agent", "agents"], "ajan")].join(" · ");
  return [
    bilingual(`${row.price} credits`, `${row.price} kredi`),
    row.status === "live" ? countLabel(row.sales, ["sale", "sales"], "satış") : "",
    row.status === "live" ? countLabel(row.saves, ["save", "saves"], "kayıt") : "",
  ]
    .filter(Boolean)
    .join(" · ");
}

/** The skills the account published or sent for review, with their status. */
export function SharedSection({ products, viewer }: { products: AccountListState<ProductsAnswer>; viewer: ListViewer }) {
  const root = useRoot();
  const { signedIn } = viewer;
  const shared = products.data ? sharedRows(products.data) : [];
  return (
    <>
      <p className="account-intro">{bilingual("Skills you published or sent for review, with their status.", "Yayımladığın ya da incelemeye gönderdiğin skill’ler ve durumları.")}</p>
      <ListStatus
        list={products}
        viewer={viewer}
        signedOutText={bilingual(`Your shared skills live on ${SITE_HOST}`, `Paylaştığın skill’ler ${SITE_HOST}’da`)}
        loadingText={bilingual("Loading your skills", "Skill’lerin yükleniyor")}
      />
      {signedIn && products.data?.productsNeedVerification ? (
        <p className="account-banner">{bilingual("Verify your email to see your paid skills here.", "Ücretli skill’lerini burada görmek için e-postanı doğrula.")}</p>
      ) : null}
      {signedIn && products.data && shared.length === 0 ? (
        <EmptyNote
          title={bilingual("You have not shared a skill yet", "Henüz skill paylaşmadın")}
          body={bilingual("Share a GitHub repo for free or sell a skill for credits.", "Bir GitHub reposunu ücretsiz paylaş ya da bir skill’i krediyle sat.")}
          action={bilingual("New skill", "Yeni skill")}
          onAction={() => root.navigate("developer")}
        />
      ) : null}
      {signedIn && shared.length > 0 ? (
        <ul className="account-list">
          {shared.map((row) => (
            <li key={row.key}>
              <span className="account-row-title">{row.title}</span>
              <span className="account-status" data-status={row.status}>
                {bilingual(...STATUS_TEXT[row.status])}
              </span>
              <span className="account-row-meta">{rowMeta(row)}</span>
              {row.status === "rejected" ? (
                <span className="account-reason">
                  {row.reason ? bilingual(`Reason: ${row.reason}`, `Neden: ${row.reason}`) : bilingual("No reason was given. Edit and send it again.", "Neden belirtilmedi. Düzenleyip yeniden gönder.")}
                </span>
              ) : null}
              {row.kind === "paid" ? (
                <Button size="sm" onClick={() => root.navigate("developer")}>
                  {bilingual("Edit", "Düzenle")}
                </Button>
              ) : null}
            </li>
          ))}
        </ul>
      ) : null}
    </>
  );
}
