import { bilingual, useLanguage } from "../i18n/language";
import type { ReportSummary } from "../desktop/commands";
import { CommunityBlock, LocalBlock } from "./FieldReports";
import type { FieldSummary } from "./model";

export function FieldReports({ community, local, onRetry, onSettings }: { community: FieldSummary; local: ReportSummary | null; onRetry: () => void; onSettings: () => void }) {
  useLanguage();
  return (
    <section id="benchmark-field" className="collections-section" aria-labelledby="benchmark-field-title">
      <h2 id="benchmark-field-title">{bilingual("Field reports", "Saha raporları")}</h2>
      <p className="collections-lead">{bilingual("Task outcomes from the QUV report skill, never prompts or files", "QUV rapor skill’inden görev sonuçları; asla istemler ya da dosyalar değil")}</p>
      <CommunityBlock summary={community} onRetry={onRetry} />
      <LocalBlock summary={local} onSettings={onSettings} />
    </section>
  );
}
