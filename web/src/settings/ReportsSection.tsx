import { bilingual, useLanguage } from "../i18n/language";
import { SectionHead } from "./rows";

export function ReportsSection() {
  useLanguage();
  return (
    <section id="settings-reports" className="settings-section" aria-labelledby="settings-reports-title">
      <SectionHead id="settings-reports-title" title={bilingual("Reports", "Raporlar")} />
    </section>
  );
}
