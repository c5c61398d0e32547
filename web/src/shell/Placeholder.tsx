import { bilingual, pick, useLanguage } from "../i18n/language";
import { SECTION_IDS, VIEWS, type ViewId } from "./views";

/** Stands for a screen that a later build fills in; sections keep their ids for the section tracking. */
export function Placeholder({ view }: { view: ViewId }) {
  useLanguage();
  const spec = VIEWS[view];
  const sections = SECTION_IDS[view];
  return (
    <div className="placeholder" data-view={view}>
      <h1>{pick(spec.label)}</h1>
      <p className="placeholder-note">{bilingual("This screen arrives in a later build.", "Bu ekran sonraki bir sürümde gelecek.")}</p>
      {sections
        ? spec.subTabs.map((tab) => (
            <section key={tab.id} id={sections[tab.id]} className="placeholder-section">
              <h2>{pick(tab.label)}</h2>
            </section>
          ))
        : null}
    </div>
  );
}
