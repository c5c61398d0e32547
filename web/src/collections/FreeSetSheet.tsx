import { useEffect, useState } from "react";
import { bilingual, pick, useLanguage } from "../i18n/language";
import { countLabel } from "../i18n/format";
import type { CatalogItem } from "../bridge/types";
import { useServices } from "../services";
import { Button } from "../ui/Button";
import { Sheet } from "../ui/Dialog";
import { Spinner } from "../ui/feedback";
import { skillsCount } from "./bundles";
import { resolveSlug } from "./catalogLists";
import type { FreeSet } from "./freeSets";

export const stepsCount = (n: number) => countLabel(n, ["step", "steps"], "adım");

/** A free workflow set: its steps with the catalog's items for each slug, and one button for the queue. */
export function FreeSetSheet({
  set,
  featured,
  onClose,
  onOpenItem,
  onAddAll,
}: {
  set: FreeSet | null;
  featured: CatalogItem[];
  onClose: () => void;
  onOpenItem: (item: CatalogItem) => void;
  onAddAll: (items: CatalogItem[]) => void;
}) {
  useLanguage();
  const { desktop } = useServices();
  const [found, setFound] = useState<Map<string, CatalogItem | null>>(new Map());

  useEffect(() => {
    if (!set) return;
    let live = true;
    setFound(new Map());
    for (const slug of new Set(set.steps.flatMap((step) => step.slugs)))
      void resolveSlug(desktop, slug, featured).then((item) => {
        if (live) setFound((current) => new Map(current).set(slug, item));
      });
    return () => {
      live = false;
    };
  }, [set, desktop, featured]);

  const slugs = set ? [...new Set(set.steps.flatMap((step) => step.slugs))] : [];
  const resolving = slugs.some((slug) => !found.has(slug));
  const items = slugs.map((slug) => found.get(slug)).filter((item): item is CatalogItem => !!item);
  const unique = items.filter((item, index) => items.findIndex((other) => other.id === item.id) === index);
  const total = slugs.length;

  const status = resolving
    ? bilingual("Looking up the skills in the catalog…", "Skill’ler katalogda aranıyor…")
    : unique.length === total
      ? bilingual(`Free and open source. All ${skillsCount(total)} are in the catalog.`, `Ücretsiz ve açık kaynak. ${skillsCount(total)} katalogda.`)
      : bilingual(`Free and open source. ${skillsCount(unique.length)} of ${total} found in the catalog.`, `Ücretsiz ve açık kaynak. ${total} skill’in ${unique.length} tanesi katalogda.`);

  return (
    <Sheet
      open={set !== null}
      onClose={onClose}
      title={set ? pick(set.name) : ""}
      description={set ? pick(set.promise) : undefined}
      footer={
        <>
          <p role="status">{status}</p>
          {resolving || unique.length > 0 ? (
            <Button
              variant="primary"
              disabled={resolving || unique.length === 0}
              onClick={() => {
                onAddAll(unique);
                onClose();
              }}
            >
              {bilingual(`Add ${skillsCount(unique.length)} to install queue`, `${skillsCount(unique.length)} kurulum kuyruğuna ekle`)}
            </Button>
          ) : null}
        </>
      }
    >
      {set ? (
        <>
          <p>
            {stepsCount(set.steps.length)} · {skillsCount(total)}
          </p>
          <ol className="free-set-steps">
            {set.steps.map((step) => (
              <li key={step.title.en}>
                <strong>{pick(step.title)}</strong>
                <ul>
                  {step.slugs.map((slug) => {
                    const item = found.get(slug);
                    return (
                      <li key={slug}>
                        <span>{item?.name ?? slug}</span>
                        {!found.has(slug) ? (
                          <Spinner size="sm" />
                        ) : item ? (
                          <Button size="sm" variant="ghost" aria-label={bilingual(`Open ${item.name}`, `${item.name} aç`)} onClick={() => onOpenItem(item)}>
                            {bilingual("Open", "Aç")}
                          </Button>
                        ) : (
                          <span className="free-set-missing">{bilingual("Not in the catalog", "Katalogda yok")}</span>
                        )}
                      </li>
                    );
                  })}
                </ul>
              </li>
            ))}
          </ol>
        </>
      ) : null}
    </Sheet>
  );
}
