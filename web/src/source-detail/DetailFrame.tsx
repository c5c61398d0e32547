import { useEffect, useLayoutEffect, useRef, type ReactNode } from "react";
import { Star } from "lucide-react";
import { bilingual, useLanguage } from "../i18n/language";
import type { CatalogItem } from "../bridge/types";
import { ExpandableDescription, FactsList, StatsRow, TrustBadge, type Fact } from "../item/blocks";
import { itemPublisher } from "../item/publisher";
import { kindLabel, trustDetail, trustKind, trustLabel } from "../item/trust";
import { itemDescription } from "../lib/itemDescription";
import { itemPictureName } from "../lib/itemPicture";
import { IconButton } from "../ui/Button";
import { Identicon } from "../ui/Identicon";
import { Badge } from "../ui/labels";
import { ItemUpdatesCard } from "../item/UpdateNotes";
import { sectionName, type DetailInputs } from "./types";

export type FrameProps = {
  item: CatalogItem;
  name?: string;
  summary?: string;
  badges?: ReactNode;
  stats: Fact[];
  favorite: boolean;
  onFavorite: () => void;
  install?: ReactNode;
  onInstallVisible?: (visible: boolean) => void;
  section: string;
  sectionName: string;
  banners?: ReactNode;
  about: Fact[];
  aboutLink?: ReactNode;
  stamp?: string;
  busy: boolean;
  children: ReactNode;
};

/** What every view hands the frame unchanged from the root's inputs. */
export function frameInputs(props: DetailInputs) {
  return {
    item: props.item,
    favorite: props.favorite,
    onFavorite: props.onFavorite,
    install: props.install,
    onInstallVisible: props.onInstallVisible,
    section: props.section,
    sectionName: sectionName(props.section),
  };
}

function cssNumber(element: Element, name: string, fallback: number): number {
  const value = parseFloat(getComputedStyle(element).getPropertyValue(name));
  return Number.isFinite(value) ? value : fallback;
}

function scrollContainer(element: HTMLElement | null): HTMLElement | null {
  return element?.closest<HTMLElement>(".workspace-main") ?? null;
}

/** The layout both source views share: hero, install rail, section column and the side column. */
export function DetailFrame(props: FrameProps) {
  const language = useLanguage();
  const { item } = props;
  const heading = useRef<HTMLHeadingElement | null>(null);
  const rail = useRef<HTMLDivElement | null>(null);
  const body = useRef<HTMLDivElement | null>(null);
  const firstSection = useRef(true);
  const publisher = itemPublisher(item);
  const kind = trustKind(item);
  const report = useRef(props.onInstallVisible);
  report.current = props.onInstallVisible;

  useEffect(() => heading.current?.focus({ preventScroll: true }), []);

  // Tells the root whether the panel's primary button is on screen (the dock's button goes quiet).
  useEffect(() => {
    const target = rail.current?.querySelector(".install-panel-primary, .install-panel [data-state]") ?? rail.current;
    if (!target || typeof IntersectionObserver === "undefined") return;
    const root = scrollContainer(rail.current);
    const chrome = cssNumber(document.documentElement, "--sys-chrome-height", 124);
    const observer = new IntersectionObserver((entries) => entries.forEach((entry) => report.current?.(entry.isIntersecting)), { root, rootMargin: `-${chrome}px 0px 0px 0px` });
    observer.observe(target);
    return () => {
      observer.disconnect();
      report.current?.(true);
    };
  }, []);

  // A new section brings a body that was scrolled past back to the content top.
  useLayoutEffect(() => {
    if (firstSection.current) {
      firstSection.current = false;
      return;
    }
    const container = scrollContainer(body.current);
    if (!container || !body.current) return;
    const top = cssNumber(document.documentElement, "--sys-content-top", 148);
    const offset = body.current.getBoundingClientRect().top - container.getBoundingClientRect().top;
    if (offset < top) container.scrollTop += offset - top;
  }, [props.section]);

  const before =
    kind === "agent"
      ? bilingual(
          "Run the official command in the agent you choose under Install through your agent. QUV changes no files; the agent installs it.",
          "Komutu “Ajanınla kur” altında seçtiğin ajanda çalıştır. QUV dosyalarına dokunmaz; kurulumu ajan yapar.",
        )
      : item.install
        ? bilingual("Check the files and the install plan. QUV writes only to the folders shown under Install to.", "Dosyaları ve kurulum planını kontrol et. QUV yalnız “Kurulacak ajanlar” altında görünen klasörlere yazar.")
        : bilingual(
            "This tool has no one-click recipe. Read the publisher’s instructions before installing it by hand.",
            "Bu aracın tek tıkla kurulum tarifi yok. Elle kurmadan önce yayıncının talimatlarını oku.",
          );

  return (
    <article className="detail-page">
      <header className="detail-hero">
        <Identicon name={itemPictureName(item)} size={64} />
        <div className="detail-hero-text">
          <p className="detail-kicker">{!publisher ? kindLabel(item) : language === "tr" ? `${publisher} yayıncısından ${kindLabel(item)}` : `${kindLabel(item)} by ${publisher}`}</p>
          <div className="detail-title-row">
            <h1 ref={heading} tabIndex={-1}>
              {props.name || item.name}
            </h1>
            <IconButton
              label={props.favorite ? bilingual("Remove from favorites", "Favorilerden çıkar") : bilingual("Add to favorites", "Favorilere ekle")}
              aria-pressed={props.favorite}
              icon={<Star size={16} strokeWidth={1.5} aria-hidden="true" fill={props.favorite ? "currentColor" : "none"} />}
              onClick={props.onFavorite}
            />
          </div>
          <p className="detail-badges">
            {item.repo ? <span className="ui-mono">{item.repo}</span> : null}
            <TrustBadge item={item} />
            <Badge kind={item.type} />
            {props.badges}
          </p>
          <ExpandableDescription text={props.summary || itemDescription(item, language)} limit={280} />
          <StatsRow stats={props.stats} />
        </div>
      </header>
      <div className="detail-columns">
        {props.install ? (
          <div className="detail-rail" ref={rail}>
            {props.install}
          </div>
        ) : null}
        <div className="detail-body" ref={body}>
          <div className="detail-main" aria-busy={props.busy || undefined}>
            {props.banners}
            <section className="detail-section" aria-label={props.sectionName} data-section={props.section}>
              {props.children}
            </section>
          </div>
          <aside className="detail-side" aria-label={bilingual("About this tool", "Bu araç hakkında")}>
            <section className="detail-card">
              <h2>{bilingual("About", "Hakkında")}</h2>
              <FactsList facts={props.about} />
              {props.aboutLink}
            </section>
            <ItemUpdatesCard itemId={item.id} />
            <section className="detail-card">
              <h2>{bilingual("Before installing", "Kurmadan önce")}</h2>
              <p>
                <strong>{trustLabel(kind)}.</strong> {trustDetail(kind)}
              </p>
              <p>{before}</p>
              {props.stamp ? <p className="detail-stamp">{props.stamp}</p> : null}
            </section>
          </aside>
        </div>
      </div>
    </article>
  );
}
