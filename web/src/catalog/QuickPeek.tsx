import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { Star } from "lucide-react";
import { bilingual, useLanguage } from "../i18n/language";
import { formatCompact } from "../i18n/format";
import { TrustBadge } from "../item/blocks";
import { itemDescription } from "../lib/itemDescription";
import { itemPictureName } from "../lib/itemPicture";
import { useServices } from "../services";
import { SKILLS_REGISTRY_HOST } from "../config/site";
import { MarkdownDocument } from "../source-detail/MarkdownDocument";
import { Skeleton } from "../ui/feedback";
import { Identicon } from "../ui/Identicon";
import { Badge, KeyCap } from "../ui/labels";
import type { Peek } from "../navigation/peek";
import { cutPeekDocument, peekDocument, placePeek, PEEK_WIDTH } from "./peek";

function chromeHeight(): number {
  const value = parseFloat(getComputedStyle(document.documentElement).getPropertyValue("--sys-chrome-height"));
  return Number.isFinite(value) ? value : 124;
}

/** A short look at an item's documentation beside its card, without opening it. */
export function QuickPeek({ peek }: { peek: Peek | null }) {
  const language = useLanguage();
  const { desktop } = useServices();
  const box = useRef<HTMLDivElement | null>(null);
  const [height, setHeight] = useState(320);
  const [doc, setDoc] = useState<{ id: string; text: string } | null>(null);
  const item = peek?.item;

  useEffect(() => {
    if (!item) return;
    let current = true;
    void peekDocument(item, desktop).then((text) => current && setDoc({ id: item.id, text }));
    return () => {
      current = false;
    };
  }, [item, desktop]);

  useLayoutEffect(() => {
    const measured = box.current?.offsetHeight ?? 0;
    if (measured > 0 && Math.abs(measured - height) > 1) setHeight(measured);
  });

  if (!peek || !item) return null;
  const place = placePeek(peek.anchor, { width: window.innerWidth, height: window.innerHeight }, height, chromeHeight());
  const description = itemDescription(item, language);
  const loaded = doc?.id === item.id ? doc : null;
  const cut = loaded?.text ? cutPeekDocument(loaded.text) : null;
  const repeated = description.length > 24 && !!cut && cut.text.includes(description.slice(0, 60));
  const publisher = item.install?.provider === "clawhub" ? SKILLS_REGISTRY_HOST : item.repo || item.author;
  return (
    <div ref={box} className="quick-peek" role="dialog" aria-label={item.name} data-side={place.side} style={{ left: place.left, top: place.top, width: PEEK_WIDTH }}>
      <header className="quick-peek-head">
        <Identicon name={itemPictureName(item)} size={32} />
        <strong>{item.name}</strong>
        <Badge kind={item.type} />
        <span className="quick-peek-publisher">{publisher}</span>
      </header>
      {repeated ? null : <p>{description}</p>}
      <p className="quick-peek-facts">
        <TrustBadge item={item} />
        {typeof item.stars === "number" ? (
          <span>
            <Star size={12} strokeWidth={1.5} aria-hidden="true" /> {formatCompact(item.stars)}
          </span>
        ) : null}
      </p>
      {loaded === null ? (
        <div role="status" aria-label={bilingual("Loading SKILL.md…", "SKILL.md yükleniyor…")}>
          <Skeleton shape="text" width="92%" />
          <Skeleton shape="text" width="84%" />
          <Skeleton shape="text" width="60%" />
        </div>
      ) : cut ? (
        <MarkdownDocument text={cut.text} base={item.source} headingOffset={2} />
      ) : null}
      <footer className="quick-peek-foot">
        <KeyCap>Enter</KeyCap> {bilingual("Open", "Aç")} <KeyCap>Esc</KeyCap> {bilingual("Close", "Kapat")}
        {cut?.cut ? <span>{bilingual("More in the details", "Devamı ayrıntılarda")}</span> : null}
      </footer>
    </div>
  );
}
