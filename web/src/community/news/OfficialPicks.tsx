import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { resolveSlug } from "../../collections/catalogLists";
import type { CatalogItem } from "../../bridge/types";
import { bilingual, useLanguage } from "../../i18n/language";
import { itemDescription } from "../../lib/itemDescription";
import { useServices } from "../../services";
import { useRoot } from "../../navigation/rootContext";
import { toSiteError, type SiteError } from "../../site/errors";
import { Button } from "../../ui/Button";
import { ChoiceSwitch } from "../ChoiceSwitch";
import type { PageSlotProps } from "../slotTypes";
import { ListFailure, ListLoading } from "./ListFailure";
import { officialCommands } from "./api";
import { pickFacts, pickKindLabel, pickNote, pickSlug, pickTarget, type OfficialPick } from "./official";
import { targetKey, useItemOpener } from "./useItemOpener";
import { StaffMark } from "../display";

const KINDS = [
  { key: null, en: "All", tr: "Tümü" },
  { key: "skill", en: "Skills", tr: "Skill’ler" },
  { key: "mcp", en: "MCP servers", tr: "MCP sunucuları" },
  { key: "paket", en: "Bundles", tr: "Paketler" },
] as const;

/** The Picks tab: what the team recommends, found in the catalog where it is there. */
export function OfficialPicks({ share }: PageSlotProps) {
  const language = useLanguage();
  const root = useRoot();
  const { siteLayer, desktop } = useServices();
  const commands = useMemo(() => officialCommands(siteLayer.siteCall), [siteLayer]);
  const [picks, setPicks] = useState<OfficialPick[] | null>(null);
  const [found, setFound] = useState<Record<string, CatalogItem | null>>({});
  const [error, setError] = useState<SiteError | null>(null);
  const [kind, setKind] = useState<string | null>(null);
  const generation = useRef(0);
  const opener = useItemOpener(share.flash);
  const load = useCallback(async () => {
    const mine = ++generation.current;
    setError(null);
    try {
      const answer = await commands.picks();
      if (mine !== generation.current) return;
      setPicks(answer ?? []);
      for (const pick of answer ?? []) {
        const slug = pickSlug(pick);
        if (!slug) continue;
        void resolveSlug(desktop, slug, root.overview?.featured ?? []).then(
          (item) => mine === generation.current && setFound((current) => ({ ...current, [pick.skill]: item })),
          () => mine === generation.current && setFound((current) => ({ ...current, [pick.skill]: null })),
        );
      }
    } catch (failure) {
      if (mine === generation.current) setError(toSiteError(failure));
    }
  }, [commands, desktop, root.overview]);
  useEffect(() => {
    void load();
  }, [load]);

  if (error)
    return (
      <ListFailure
        error={error}
        closedTitle={bilingual("Picks are not available yet", "Önerilenler henüz açık değil")}
        closedBody={bilingual("The site has not opened this list yet.", "Site bu listeyi henüz açmadı.")}
        failed={bilingual("Picks could not load.", "Önerilenler yüklenemedi.")}
        retry={() => void load()}
      />
    );
  if (!picks) return <ListLoading count={3} className="official-picks" />;
  if (picks.length === 0)
    return (
      <section className="manage-empty">
        <h3>{bilingual("The list is being prepared", "Liste hazırlanıyor")}</h3>
        <p>{bilingual("The team’s picks will be here soon.", "Ekibin önerdikleri yakında burada.")}</p>
      </section>
    );
  const shown = picks.filter((pick) => !kind || pick.kind === kind);
  return (
    <section className="official-picks">
      <p>{bilingual("What we use in our own work.", "Kendi işimizde kullandıklarımız.")}</p>
      <ChoiceSwitch
        label={bilingual("Kind", "Tür")}
        choices={KINDS.flatMap((entry) => {
          const count = entry.key ? picks.filter((pick) => pick.kind === entry.key).length : picks.length;
          return entry.key && count === 0 ? [] : [{ key: entry.key, label: `${bilingual(entry.en, entry.tr)} ${count}` }];
        })}
        chosen={kind}
        onChoose={setKind}
      />
      <ul>
        {shown.map((pick) => {
          const item = found[pick.skill];
          const finding = pick.skill.startsWith("p:");
          const missing = finding && item === null;
          const target = pickTarget(pick);
          const title = item?.name || pick.card?.title || pick.card?.id || pick.card?.slug || pick.skill.slice(2);
          const description = item ? itemDescription(item, language) : pick.card?.description || pick.card?.summary;
          const quote = pickNote(pick, language);
          const facts = pickFacts(pick, item);
          const label = pick.skill.startsWith("b:") ? bilingual("Open bundle", "Paketi aç") : pick.skill.startsWith("u:") ? bilingual("Open", "Aç") : bilingual("View and install", "Gör ve kur");
          return (
            <li key={pick.skill} data-pick={pick.skill}>
              <strong>{title}</strong> <span className="manage-badge">{pickKindLabel(pick.kind)}</span>
              {pick.skill.startsWith("u:") ? <span className="manage-badge">{bilingual("Paid", "Ücretli")}</span> : null}
              {description ? <p>{description}</p> : null}
              {facts.length ? <p className="manage-hint pick-facts">{facts.join(" · ")}</p> : null}
              {missing ? <p className="manage-hint">{bilingual("Not in the app catalog yet", "Henüz uygulama kataloğunda yok")}</p> : null}
              {quote ? (
                <figure className="pick-note">
                  <blockquote lang={quote.lang}>{quote.text}</blockquote>
                  {pick.by ? (
                    <figcaption>
                      {pick.by} <StaffMark staff />
                    </figcaption>
                  ) : null}
                </figure>
              ) : null}
              <Button
                size="sm"
                variant={pick.skill.startsWith("b:") ? "secondary" : "primary"}
                disabled={!target || (finding && !item)}
                loading={!!target && opener.busy === targetKey(target)}
                onClick={() => target && opener.open(target)}
              >
                {label}
              </Button>
            </li>
          );
        })}
      </ul>
      {opener.sheet}
    </section>
  );
}
