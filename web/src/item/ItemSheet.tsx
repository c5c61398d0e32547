import { ArrowRight, BookOpen, Star } from "lucide-react";
import { bilingual, useLanguage } from "../i18n/language";
import type { CatalogItem } from "../bridge/types";
import { itemDescription } from "../lib/itemDescription";
import { itemPictureName } from "../lib/itemPicture";
import { localizedText } from "../picks/picks";
import { Button, IconButton } from "../ui/Button";
import { Dialog } from "../ui/Dialog";
import { Identicon } from "../ui/Identicon";
import { Spinner } from "../ui/feedback";
import { useLatestUpdateFact } from "./UpdateNotes";
import { ExpandableDescription, FactsList, StatsRow, TrustBadge, starsFact, type Fact } from "./blocks";
import { InstallPanel, type InstallPanelInputs } from "./InstallPanel";
import { InstallPlan } from "./InstallPlan";
import { itemPublisher } from "./publisher";
import { kindLabel, methodText } from "./trust";

export type RecipeCheck = "idle" | "checking" | "failed";

export type ItemSheetProps = {
  item: CatalogItem | null;
  onClose: () => void;
  favorite: boolean;
  onFavorite: () => void;
  onPublisher: (author: string) => void;
  onTag: (tag: string) => void;
  onFullDetails: () => void;
  recipe: RecipeCheck;
  onRetryRecipe: () => void;
  install: Omit<InstallPanelInputs, "item" | "level" | "onReadGuide"> | null;
};

function SheetBody({ item, props }: { item: CatalogItem; props: ItemSheetProps & { install: NonNullable<ItemSheetProps["install"]> } }) {
  const language = useLanguage();
  const latest = useLatestUpdateFact(item.id);
  const meta: Fact[] = [...starsFact(item), ...(item.license ? [{ id: "license", label: bilingual("License", "Lisans"), value: item.license }] : [])];
  const revision = item.install?.revision;
  const facts: Fact[] = [
    {
      id: "source",
      label: bilingual("Source", "Kaynak"),
      value: (
        <button type="button" className="ui-link" onClick={props.onFullDetails}>
          {item.repo || bilingual("Source details", "Kaynak ayrıntıları")} <ArrowRight size={12} strokeWidth={1.5} aria-hidden="true" />
        </button>
      ),
    },
    ...(item.license ? [] : [{ id: "license", label: bilingual("License", "Lisans"), value: bilingual("See the source", "Kaynakta belirtilir") }]),
    { id: "method", label: bilingual("Method", "Yöntem"), value: methodText(item) },
    ...(revision ? [{ id: "revision", label: bilingual("Pinned revision", "Sabit sürüm"), value: revision.slice(0, 12), mono: true, title: revision }] : []),
    ...(latest ? [latest] : []),
  ];
  return (
    <div className="item-sheet-body">
      <div className="item-sheet-main" role="region" aria-label={bilingual("About this tool", "Bu araç hakkında")}>
        <div className="item-sheet-meta">
          <StatsRow stats={meta} compact />
          <TrustBadge item={item} />
          <IconButton
            label={props.favorite ? bilingual("Remove from favorites", "Favorilerden çıkar") : bilingual("Add to favorites", "Favorilere ekle")}
            aria-pressed={props.favorite}
            icon={<Star size={16} strokeWidth={1.5} aria-hidden="true" fill={props.favorite ? "currentColor" : "none"} />}
            onClick={props.onFavorite}
          />
        </div>
        {props.recipe !== "idle" ? (
          <p className="item-sheet-recipe" role="status" data-state={props.recipe}>
            {props.recipe === "checking" ? (
              <>
                <Spinner size="sm" /> {bilingual("Checking the publisher’s install recipe…", "Yayıncının kurulum tarifi kontrol ediliyor…")}
              </>
            ) : (
              <>
                {bilingual("Could not check the install recipe.", "Kurulum tarifi kontrol edilemedi.")}{" "}
                <Button size="sm" variant="ghost" onClick={props.onRetryRecipe}>
                  {bilingual("Retry", "Tekrar dene")}
                </Button>
              </>
            )}
          </p>
        ) : null}
        <ExpandableDescription text={itemDescription(item, language)} limit={240} />
        {item.tags.length ? (
          <ul className="item-sheet-tags" aria-label={bilingual("Tags", "Etiketler")}>
            {item.tags.map((tag) => (
              <li key={tag}>
                <button type="button" className="ui-chip" aria-label={bilingual(`Browse tag ${tag}`, `${tag} etiketine göz at`)} onClick={() => props.onTag(tag)}>
                  #{tag}
                </button>
              </li>
            ))}
          </ul>
        ) : null}
        <FactsList facts={facts} label={bilingual("Key facts", "Temel bilgiler")} />
        <InstallPlan key={item.id} item={item} agents={props.install.agents} targets={props.install.targets} native={props.install.native} />
        <button type="button" className="item-sheet-details" onClick={props.onFullDetails}>
          <BookOpen size={18} strokeWidth={1.5} aria-hidden="true" />
          <span>
            <strong>{bilingual("Full details", "Tüm ayrıntılar")}</strong>
            <small>{bilingual("README, files and release history", "README, dosyalar ve sürüm geçmişi")}</small>
          </span>
          <ArrowRight size={14} strokeWidth={1.5} aria-hidden="true" />
        </button>
      </div>
      <InstallPanel {...props.install} item={item} level={3} onReadGuide={props.onFullDetails} />
    </div>
  );
}

/** The short card of an item opened from a list. */
export function ItemSheet(props: ItemSheetProps) {
  useLanguage();
  const { item } = props;
  const publisher = item ? itemPublisher(item) : "";
  const byline = item ? (item.pick ? localizedText(item.pick.label) || kindLabel(item) : kindLabel(item)) : "";
  return (
    <Dialog
      open={item !== null}
      onClose={props.onClose}
      // The workspace keeps the open sheet with its item and ticked agents.
      kept
      size="lg"
      focusTitle
      title={
        item ? (
          <span className="item-sheet-title">
            <Identicon name={itemPictureName(item)} size={48} />
            <span>{item.name}</span>
          </span>
        ) : null
      }
      description={
        item ? (
          <>
            {byline}
            {/* A record that names no publisher shows none, rather than "by" followed by nothing. */}
            {publisher ? (
              <>
                {" "}
                · {bilingual("by", "yayıncı")}{" "}
                <button type="button" className="ui-link" aria-label={bilingual(`Show all tools by ${publisher}`, `${publisher} yayıncısının tüm araçları`)} onClick={() => props.onPublisher(publisher)}>
                  {publisher}
                </button>
              </>
            ) : null}
          </>
        ) : null
      }
    >
      {item && props.install ? <SheetBody key={item.id} item={item} props={{ ...props, install: props.install }} /> : null}
    </Dialog>
  );
}
