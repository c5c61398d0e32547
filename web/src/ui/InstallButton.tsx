import { ChevronDown } from "lucide-react";
import { forwardRef } from "react";
import { bilingual, useLanguage } from "../i18n/language";
import { clampProgress, Spinner } from "./feedback";

export type InstallState = "install" | "queued" | "installing" | "busy" | "installed" | "failed" | "inspect" | "update";

export function installTexts(state: InstallState, name: string | undefined, progress: number): { text: string; label: string } {
  const p = Math.round(clampProgress(progress));
  const en = name ? ` ${name}` : "";
  const tr = name ? `${name} ` : "";
  switch (state) {
    case "install":
      return { text: bilingual("Install", "Kur"), label: bilingual(`Install${en}`, `${tr}kur`) };
    case "queued": {
      const who = name ?? bilingual("Install", "Kurulum");
      return { text: bilingual("Queued", "Sırada"), label: bilingual(`${who} is queued`, `${who} sırada`) };
    }
    case "installing":
      return {
        text: bilingual(`Installing ${p}%`, `Kuruluyor %${p}`),
        label: bilingual(`Installing${en}, ${p} percent`, `${tr}kuruluyor, yüzde ${p}`),
      };
    case "busy":
      return { text: bilingual("Installing", "Kuruluyor"), label: bilingual(`Installing${en}`, `${tr}kuruluyor`) };
    case "installed":
      return { text: bilingual("Installed", "Kurulu"), label: bilingual(`Installed${en}. Manage`, `${tr}kurulu. Yönet`) };
    case "failed":
      return {
        text: bilingual("Retry", "Tekrar dene"),
        label: bilingual(`Install failed${en}. Retry`, `${tr}kurulamadı. Tekrar dene`),
      };
    case "inspect":
      // The name keeps the visible word as written: a lower-case "incele" does not contain "İncele" once
      // both are lowered outside the Turkish locale, so the button's name would not hold its text.
      return { text: bilingual("Inspect", "İncele"), label: bilingual(`Inspect${en}`, `${tr}İncele`) };
    case "update":
      return { text: bilingual("Update", "Güncelle"), label: bilingual(`Update${en}`, `${tr}güncelle`) };
  }
}

const LOOK: Record<InstallState, string> = {
  install: "secondary",
  queued: "ghost",
  installing: "secondary",
  busy: "secondary",
  installed: "ghost",
  failed: "secondary",
  inspect: "ghost",
  update: "secondary",
};

export const InstallButton = forwardRef<
  HTMLButtonElement,
  {
    state: InstallState;
    progress?: number;
    name?: string;
    size?: "md" | "sm";
    primary?: boolean;
    onClick?: () => void;
    /** A press while busy, when it has somewhere to go (the install queue). */
    onBusyClick?: () => void;
  }
>(function InstallButton({ state, progress = 0, name, size = "md", primary, onClick, onBusyClick }, ref) {
  useLanguage();
  const { text, label } = installTexts(state, name, progress);
  const busy = state === "queued" || state === "installing" || state === "busy";
  const variant = state === "install" && primary ? "primary" : LOOK[state];
  const fill = Math.round(clampProgress(progress));
  return (
    <button
      ref={ref}
      type="button"
      className="ui-button ui-install-button"
      data-variant={variant}
      data-size={size}
      data-state={state}
      aria-label={label}
      aria-busy={busy || undefined}
      onClick={busy ? onBusyClick : onClick}
    >
      {state === "installing" ? <span className="ui-install-fill" style={{ width: `${fill}%` }} aria-hidden="true" /> : null}
      {state === "busy" ? <Spinner size="sm" /> : null}
      {state === "update" ? <span className="ui-badge-dot" aria-hidden="true" /> : null}
      <span className="ui-button-label">{text}</span>
      {state === "installed" && size !== "sm" ? <ChevronDown size={14} strokeWidth={1.5} aria-hidden="true" /> : null}
    </button>
  );
});
