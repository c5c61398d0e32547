import { memo } from "react";
import { ExternalLink } from "lucide-react";
import { UsageStatsList } from "../item/UsageStatsList";
import { bilingual, useLanguage } from "../i18n/language";
import { Button } from "../ui/Button";
import { Badge } from "../ui/labels";
import type { Suggestion } from "../desktop/finderCommands";
import type { FinderInputs } from "./inputs";
import type { InstallChoice } from "./FinderInstallDialog";
import { installAction, installActionText, isOfficialSetup, siteLink, wantsDestination, type InstallFacts } from "./rules";
import type { Shown } from "./useFinder";

type CardProps = {
  suggestion: Suggestion;
  facts: InstallFacts;
  onOpenPage: (url: string) => void;
  onInstall: () => void;
  onViewInstall: () => void;
};

function SuggestionCard({ suggestion, facts, onOpenPage, onInstall, onViewInstall }: CardProps) {
  const language = useLanguage();
  const action = installAction(suggestion, facts);
  const text = suggestion.description || suggestion.summary;
  return (
    <article className="finder-card" data-suggestion={suggestion.slug ?? suggestion.id ?? undefined}>
      <div className="finder-card-head">
        <Badge kind={suggestion.type === "mcp" ? "mcp" : "skill"} />
        {suggestion.power != null ? (
          <span className="finder-card-power" title={bilingual("QUV score", "QUV puanı")}>
            {suggestion.power}/100
          </span>
        ) : null}
      </div>
      <h5 className="finder-card-title">{suggestion.title}</h5>
      {suggestion.repo ? (
        <p className="finder-card-repo" translate="no">
          {suggestion.repo}
        </p>
      ) : null}
      {text ? <p className="finder-card-text">{text}</p> : null}
      <UsageStatsList stats={suggestion.stats ?? undefined} language={language} />
      <footer className="finder-card-actions">
        <Button size="sm" variant="ghost" trailing={<ExternalLink size={14} strokeWidth={1.5} aria-hidden="true" />} onClick={() => onOpenPage(siteLink(suggestion))}>
          {bilingual("Open on site", "Sitede aç")}
        </Button>
        {action ? (
          <Button
            size="sm"
            variant={action === "install" ? "primary" : "secondary"}
            className="finder-install"
            disabled={action === "installed"}
            onClick={action === "view" ? onViewInstall : action === "installed" ? undefined : onInstall}
          >
            {installActionText(action)}
          </Button>
        ) : null}
      </footer>
    </article>
  );
}

/** The lookup's matches, one group per term under the term it answers first; drawn again only when its inputs change. */
export const FinderResults = memo(function FinderResults({
  shown,
  inputs,
  onOpenPage,
  onInstall,
  onViewInstall,
}: {
  shown: Shown;
  inputs: FinderInputs;
  onOpenPage: (url: string) => void;
  onInstall: (choice: InstallChoice) => void;
  onViewInstall: () => void;
}) {
  useLanguage();
  const { result, agent } = shown;
  const destination = agent ? inputs.installAgents.find((candidate) => candidate.id === agent) : undefined;
  const facts: InstallFacts = { destination: destination?.id, installedOn: inputs.installedOn, hasJob: inputs.hasJob };

  if (result.items.length === 0) {
    return (
      <div className="finder-results finder-empty">
        <h4>{bilingual("No match", "Eşleşme yok")}</h4>
        <p>{bilingual("Edit the search terms and try again.", "Arama terimlerini düzenleyip yeniden dene.")}</p>
      </div>
    );
  }

  return (
    <div className="finder-results">
      {wantsDestination(result.items, destination?.id) ? (
        <p className="finder-destination" data-finder-destination="">
          {bilingual("Install buttons show once you choose a default install destination.", "Kur düğmeleri, varsayılan bir kurulum hedefi seçtiğinde görünür.")}{" "}
          <button type="button" className="ui-link" onClick={inputs.onChooseDestination}>
            {bilingual("Choose it in Settings", "Ayarlar’da seç")}
          </button>
        </p>
      ) : null}
      {result.needs.map((need, index) => {
        const group = result.items.filter((suggestion) => suggestion.fits?.[0] === index);
        return (
          <section key={`${index}:${need.q}`} className="finder-group" aria-label={need.q}>
            <h4>{need.q}</h4>
            {need.partial ? <p className="finder-partial">{bilingual("Some words were omitted to find matches.", "Eşleşme bulmak için bazı kelimeler çıkarıldı.")}</p> : null}
            {group.length ? (
              <div className="finder-cards">
                {group.map((suggestion, at) => (
                  <SuggestionCard
                    key={`${suggestion.source ?? ""}:${suggestion.id ?? suggestion.slug ?? at}`}
                    suggestion={suggestion}
                    facts={facts}
                    onOpenPage={onOpenPage}
                    onViewInstall={onViewInstall}
                    onInstall={() =>
                      suggestion.item &&
                      onInstall({ suggestion, item: suggestion.item, official: isOfficialSetup(suggestion), destination, lookupAgent: agent })
                    }
                  />
                ))}
              </div>
            ) : (
              <p className="finder-none">{bilingual("No additional matches for this term.", "Bu terim için ek eşleşme bulunamadı.")}</p>
            )}
          </section>
        );
      })}
    </div>
  );
});
