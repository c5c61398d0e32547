import { useEffect, useState, type ReactNode } from "react";
import { bilingual, LanguageStore, useLanguage, type Language } from "../i18n/language";
import { countLabel } from "../i18n/format";
import { isMacPlatform } from "../lib/platform";
import type { Overview, Preferences } from "../bridge/types";
import { readFigure } from "../companion/storage";
import { FIGURE_NAMES } from "../companion/figures";
import { SegmentedControl } from "../ui/Segmented";
import { Button } from "../ui/Button";
import { Group, Row, SectionHead } from "./rows";
import type { useRowSave } from "./useRowSave";

export type GeneralProps = {
  overview: Overview;
  inHost: boolean;
  motion: "full" | "reduced";
  rows: ReturnType<typeof useRowSave>;
  savePreferences: (patch: Partial<Preferences>) => Promise<Preferences>;
  setMotion: (motion: "full" | "reduced") => Promise<void>;
  openFolder: (id: string) => Promise<void>;
  onSetup?: () => void;
  /** The application update rows, placed at the end of the section. */
  updates?: ReactNode;
};

function useCompanionFigure(): string | null {
  const [figure, setFigure] = useState<string | null>(() => readFigure());
  useEffect(() => {
    const onChange = (event: Event) => {
      const id = (event as CustomEvent).detail;
      setFigure(typeof id === "string" && id ? id : null);
    };
    window.addEventListener("quv:companion-change", onChange);
    return () => window.removeEventListener("quv:companion-change", onChange);
  }, []);
  return figure;
}

function themeHelp(): string {
  return isMacPlatform()
    ? bilingual("System follows the macOS appearance setting.", "Sistem, macOS görünüm ayarını izler.")
    : bilingual("System follows the light or dark setting of your Linux desktop.", "Sistem, Linux masaüstünün açık veya koyu ayarını izler.");
}

export function GeneralSection({ overview, inHost, motion, rows, savePreferences, setMotion, openFolder, onSetup, updates }: GeneralProps) {
  const language = useLanguage();
  const figure = useCompanionFigure();
  const preferences = overview.preferences;
  const detected = overview.agents.filter((agent) => agent.detected);
  const target = detected.some((agent) => agent.id === preferences.target) ? preferences.target : "";
  const busy = rows.saving;
  const figureName = figure ? (FIGURE_NAMES[figure] ?? figure) : null;

  const segment = <T extends string>(key: string, value: T, options: { value: T; label: string }[], onChange: (value: T) => Promise<unknown>, label: string) => (
    <SegmentedControl
      label={label}
      value={value}
      options={options.map((option) => ({ ...option, disabled: busy }))}
      onChange={(next) => void rows.save(key, () => onChange(next))}
    />
  );

  const targetHelp =
    detected.length > 0
      ? bilingual("Install sends tools to this agent unless you choose another.", "Kurulum, başka bir ajan seçmedikçe araçları bu ajana gönderir.")
      : inHost
        ? bilingual("No agents detected yet. Install an agent, open it once, then rescan below.", "Henüz ajan bulunmadı. Bir ajan kur, bir kez aç, sonra aşağıdan yeniden tara.")
        : bilingual("Chosen in the desktop app, once it has detected your agents.", "Masaüstü uygulaması ajanlarını bulduğunda orada seçilir.");

  const backupsText =
    overview.backups > 0
      ? bilingual(
          `${countLabel(overview.backups, ["backup", "backups"], "yedek")} of agent files QUV changed. They let a removal restore the original.`,
          `QUV’un değiştirdiği ajan dosyalarının ${overview.backups} yedeği var. Kaldırma işlemi bunlarla aslını geri yükler.`,
        )
      : bilingual("QUV backs up agent files before it changes them.", "QUV, ajan dosyalarını değiştirmeden önce yedekler.");
  const backupsNote = bilingual(
    "Agent files can hold sign-in tokens, so backups may too: QUV keeps the newest 20 per agent, for up to 30 days.",
    "Ajan dosyaları oturum anahtarları içerebilir, yedekler de: QUV her ajan için en yeni 20 yedeği en çok 30 gün saklar.",
  );

  return (
    <section id="settings-appearance" className="settings-section" aria-labelledby="settings-general-title">
      <SectionHead id="settings-general-title" title={bilingual("General", "Genel")} description={bilingual("How QUV looks, reads and installs by default.", "QUV’un görünüşü, dili ve varsayılan kurulumu.")} />
      <Group title={bilingual("Appearance", "Görünüm")}>
        <Row label={bilingual("Theme", "Tema")} help={themeHelp()} status={rows.statusOf("theme")}
          control={segment<Preferences["theme"]>("theme", preferences.theme, [
            { value: "system", label: bilingual("System", "Sistem") },
            { value: "light", label: bilingual("Light", "Açık") },
            { value: "dark", label: bilingual("Dark", "Koyu") },
          ], (theme) => savePreferences({ theme }), bilingual("Theme", "Tema"))}
        />
        <Row label={bilingual("Language", "Dil")} help={bilingual("Interface language. Content from the community stays in its own language.", "Arayüz dili. Topluluktan gelen içerik kendi dilinde kalır.")} status={rows.statusOf("language")}
          control={segment<Language>("language", language, [
            { value: "en", label: "English" },
            { value: "tr", label: "Türkçe" },
          ], async (next) => LanguageStore.setLanguage(next), bilingual("Language", "Dil"))}
        />
        <Row label={bilingual("Motion", "Hareket")} help={bilingual("Reduced keeps transitions instant and the mascots still.", "Azaltılmış hareket geçişleri anlık yapar, maskotları sabit tutar.")} status={rows.statusOf("motion")}
          control={segment<"full" | "reduced">("motion", motion, [
            { value: "full", label: bilingual("Full", "Tam") },
            { value: "reduced", label: bilingual("Reduced", "Azaltılmış") },
          ], setMotion, bilingual("Motion", "Hareket"))}
        />
        <Row
          label={bilingual("Companion", "Yol arkadaşı")}
          help={
            figureName
              ? bilingual(`${figureName} walks along the bottom edge and follows your pointer. Choose another figure or size, or turn it off.`, `${figureName} alt kenarda yürür ve imlecini izler. Başka bir figür ya da boyut seç veya kapat.`)
              : bilingual("Off. Turn it on to have a figure follow your pointer.", "Kapalı. Bir figürün imlecini izlemesi için aç.")
          }
          control={
            <Button size="sm" onClick={(event) => window.dispatchEvent(new CustomEvent("quv:companion-menu", { detail: { returnTo: event.currentTarget } }))}>
              {figureName ? bilingual("Choose figure", "Figür seç") : bilingual("Turn on", "Aç")}
            </Button>
          }
        >
          <span className="settings-row-value">{figureName ?? bilingual("Off", "Kapalı")}</span>
        </Row>
      </Group>
      <Group title={bilingual("Catalog and installs", "Katalog ve kurulum")}>
        <Row label={bilingual("Catalog layout", "Katalog düzeni")} status={rows.statusOf("layout")}
          control={segment<Preferences["layout"]>("layout", preferences.layout, [
            { value: "list", label: bilingual("List", "Liste") },
            { value: "grid", label: bilingual("Grid", "Izgara") },
          ], (layout) => savePreferences({ layout }), bilingual("Catalog layout", "Katalog düzeni"))}
        />
        <Row label={bilingual("Default install destination", "Varsayılan kurulum hedefi")} labelId="settings-target-label" help={targetHelp} status={rows.statusOf("target")}
          control={
            <select
              id="settings-target"
              className="settings-select ui-native-select"
              aria-labelledby="settings-target-label"
              value={target}
              disabled={detected.length === 0 || busy}
              onChange={(event) => {
                const next = event.currentTarget.value;
                void rows.save("target", () => savePreferences({ target: next }));
              }}
            >
              <option value="">{detected.length > 0 ? bilingual("Ask every time", "Her seferinde sor") : bilingual("No agents detected", "Ajan bulunamadı")}</option>
              {detected.map((agent) => (
                <option key={agent.id} value={agent.id}>
                  {agent.name}
                </option>
              ))}
            </select>
          }
        />
        {onSetup ? (
          <Row label={bilingual("Setup guide", "Kurulum rehberi")} control={<Button size="sm" onClick={onSetup}>{bilingual("Run setup", "Kurulumu başlat")}</Button>} />
        ) : null}
      </Group>
      {inHost ? (
        <Group title={bilingual("Data", "Veriler")}>
          <Row
            label={bilingual("Data folder", "Veri klasörü")}
            help={overview.stateDir ? <code>{overview.stateDir}</code> : bilingual("Preferences, install records and reports are kept here.", "Tercihler, kurulum kayıtları ve raporlar burada tutulur.")}
            status={rows.statusOf("folder")}
            control={
              <Button size="sm" disabled={busy} onClick={() => void rows.save("folder", () => openFolder("app"), String)}>
                {bilingual("Open folder", "Klasörü aç")}
              </Button>
            }
          />
          <Row
            label={bilingual("Backups", "Yedekler")}
            help={`${backupsText} ${backupsNote}`}
            control={
              <Button size="sm" disabled={busy || overview.backups === 0} onClick={() => void rows.save("folder", () => openFolder("backups"), String)}>
                {bilingual("Open backups", "Yedekleri aç")}
              </Button>
            }
          />
        </Group>
      ) : null}
      {updates}
    </section>
  );
}
