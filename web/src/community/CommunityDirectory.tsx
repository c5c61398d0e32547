import { useCallback, useEffect, useState } from "react";
import { bilingual, useLanguage } from "../i18n/language";
import { SearchField } from "./SearchField";
import { useServices } from "../services";
import { Button } from "../ui/Button";
import { EmptyState, Skeleton } from "../ui/feedback";
import { CommunityCard } from "./CommunityCard";
import type { CommunityShare } from "./CommunityView";
import { ErrorBlock } from "./display";
import { communityErrorText, notOpenYet } from "./errors";
import { earlyDirectory } from "./firstLoads";
import { sortedFields } from "./fields";
import type { CommunityCard as Card, Paged } from "../site/communityModels";
import { usePagedList } from "./usePagedList";

/** "Communities are on their way": the feature is not open on the site yet. */
export function OnTheirWay({ text, action }: { text: string; action?: React.ReactNode }) {
  return <EmptyState title={bilingual("Communities are on their way", "Topluluklar yolda")} body={text} actions={action} />;
}

/** The `communities` sub-tab: search, field and order over the site's communities. */
export function CommunityDirectory({ share }: { share: CommunityShare }) {
  useLanguage();
  const { siteExtras } = useServices();
  const [box, setBox] = useState("");
  const [search, setSearch] = useState("");
  const [field, setField] = useState("");
  const [newest, setNewest] = useState(false);
  const [official, setOfficial] = useState<Card | null>(null);

  useEffect(() => {
    const timer = setTimeout(() => setSearch(box.trim()), 300);
    return () => clearTimeout(timer);
  }, [box]);
  useEffect(() => {
    let live = true;
    siteExtras.officialCommunity().then(
      (answer) => live && setOfficial((answer as Card | null) ?? null),
      () => {},
    );
    return () => {
      live = false;
    };
  }, [siteExtras]);

  const load = useCallback(
    (before: string | null) =>
      // The untouched directory's first page may have left when the sub-tab was chosen.
      (before === null && !search && !field && !newest ? earlyDirectory.take(siteExtras) : siteExtras.communities(search || null, field || null, !search && newest, before)) as Promise<Paged<Card>>,
    [siteExtras, search, field, newest],
  );
  const list = usePagedList<Card>(JSON.stringify([search, field, newest]), load);
  const showOfficial = !search && !field && official;
  const items = showOfficial ? list.items.filter((card) => card.id !== official.id) : list.items;
  const open = (card: Card) => share.openPage({ key: card.slug });

  if (list.error && notOpenYet(list.error) && list.items.length === 0) {
    return (
      <OnTheirWay
        text={bilingual(
          "This part of QUV skills is not open yet. Discussions and skill comments work as usual.",
          "QUV skills’in bu bölümü henüz açılmadı. Tartışmalar ve skill yorumları her zamanki gibi çalışıyor.",
        )}
        action={<Button onClick={() => share.selectSubTab("discussions")}>{bilingual("Go to discussions", "Tartışmalara git")}</Button>}
      />
    );
  }
  const filtered = !!search || !!field;
  return (
    <section className="community-directory" aria-busy={list.loading || undefined}>
      <div className="community-board-tools">
        <SearchField
          label={bilingual("Search by name", "Ada göre ara")}
          placeholder={bilingual("Search by name", "Ada göre ara")}
          maxLength={60}
          value={box}
          onChange={setBox}
        />
        <select className="ui-native-select" aria-label={bilingual("Field", "Alan")} value={field} onChange={(event) => setField(event.target.value)}>
          <option value="">{bilingual("All fields", "Tüm alanlar")}</option>
          {sortedFields().map((entry) => (
            <option key={entry.key} value={entry.key}>
              {entry.label}
            </option>
          ))}
        </select>
        <select
          className="ui-native-select"
          aria-label={bilingual("Order", "Sıra")}
          value={newest ? "newest" : "members"}
          disabled={!!search}
          onChange={(event) => setNewest(event.target.value === "newest")}
        >
          <option value="members">{bilingual("Most members", "En çok üye")}</option>
          <option value="newest">{bilingual("Newest", "En yeni")}</option>
        </select>
      </div>
      {search ? <p className="community-quiet">{bilingual("Search results are in name order.", "Arama sonuçları ada göre sıralı.")}</p> : null}
      {showOfficial ? (
        <section aria-label={bilingual("Pinned community", "Sabit topluluk")}>
          <h3>{bilingual("Pinned community", "Sabit topluluk")}</h3>
          <ul className="community-cards">
            <CommunityCard card={official} official onOpen={() => open(official)} />
          </ul>
        </section>
      ) : null}
      {list.error ? (
        <ErrorBlock text={`${bilingual("Communities could not load.", "Topluluklar yüklenemedi.")} ${communityErrorText(list.error)}`} onRetry={list.retry} />
      ) : null}
      {list.loading && (list.items.length === 0 || list.stale) ? (
        <ul className="community-cards" aria-hidden="true">
          {Array.from({ length: 6 }, (_, index) => (
            <li key={index}>
              <Skeleton width="100%" height={96} />
            </li>
          ))}
        </ul>
      ) : null}
      {!list.loading && !list.error && items.length === 0 && !showOfficial ? (
        filtered ? (
          <EmptyState
            title={bilingual("No community matches", "Eşleşen topluluk yok")}
            body={bilingual("Try another name or field.", "Başka bir ad ya da alan dene.")}
            actions={
              <Button
                onClick={() => {
                  setBox("");
                  setSearch("");
                  setField("");
                }}
              >
                {bilingual("Clear filters", "Filtreleri temizle")}
              </Button>
            }
          />
        ) : (
          <EmptyState title={bilingual("No communities yet", "Henüz topluluk yok")} body={bilingual("Communities people start will appear here.", "Kurulan topluluklar burada görünür.")} />
        )
      ) : null}
      {items.length > 0 && !(list.loading && list.stale) ? (
        <ul className="community-cards">
          {items.map((card) => (
            <CommunityCard key={card.id} card={card} onOpen={() => open(card)} />
          ))}
        </ul>
      ) : null}
      {list.moreError ? <ErrorBlock text={communityErrorText(list.moreError)} onRetry={list.retryMore} /> : null}
      {list.canMore ? (
        <Button loading={list.loadingMore} onClick={list.more}>
          {bilingual("Show more", "Daha fazla göster")}
        </Button>
      ) : null}
    </section>
  );
}
