import { Check, Download, ExternalLink, Users } from "lucide-react";
import { bilingual, useLanguage } from "../i18n/language";
import type { InstallState } from "../item/installState";

/** The dock's install button while an item's page is open; it mirrors the page's install panel. */
export function CrumbInstallButton({ name, state, quiet, onAction }: { name: string; state: InstallState; quiet: boolean; onAction: () => void }) {
  useLanguage();
  const icon = (Icon: typeof Download) => <Icon size={14} strokeWidth={1.5} aria-hidden="true" />;
  if (state.kind === "installing") {
    const p = state.progress;
    return (
      <span
        className="crumb-install"
        data-state="installing"
        role="img"
        aria-label={p === undefined ? bilingual(`Installing ${name}`, `${name} kuruluyor`) : bilingual(`Installing ${name}, ${p} percent`, `${name} kuruluyor, yüzde ${p}`)}
        style={{ "--dt-progress": `${p ?? 0}%` } as React.CSSProperties}
      >
        <span className="crumb-install-fill" aria-hidden="true" />
        <span aria-hidden="true">{p === undefined ? bilingual("Installing", "Kuruluyor") : `${p}%`}</span>
      </span>
    );
  }
  if (state.kind === "installed") {
    return (
      <span className="crumb-install" data-state="installed" role="img" aria-label={bilingual(`${name} is installed`, `${name} kurulu`)}>
        {icon(Check)}
        <span aria-hidden="true">{bilingual("Installed", "Kurulu")}</span>
      </span>
    );
  }
  const [glyph, label] =
    state.kind === "source"
      ? [icon(ExternalLink), bilingual("Source", "Kaynak")]
      : state.kind === "setup"
        ? [icon(ExternalLink), bilingual("Setup", "Kurulum")]
        : state.kind === "agents"
          ? [icon(Users), bilingual("Agents", "Ajanlar")]
          : [icon(Download), bilingual("Install", "Kur")];
  return (
    <button type="button" className="crumb-install" data-state={state.kind} data-quiet={quiet ? "" : undefined} onClick={onAction}>
      {glyph}
      <span>{label}</span>
    </button>
  );
}
