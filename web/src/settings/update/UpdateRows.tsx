import { useEffect, useState } from "react";
import { bilingual, useLanguage } from "../../i18n/language";
import { SITE_HOST } from "../../config/site";
import { Button } from "../../ui/Button";
import { ProgressBar, Spinner } from "../../ui/feedback";
import { Group, Row, Switch } from "../rows";
import type { AppUpdateClient } from "./client";
import { errorText, lastCheckedText } from "./rules";
import type { UpdateState } from "./state";
import { useUpdateState } from "./useAppUpdate";

type Tone = "neutral" | "busy" | "success" | "accent" | "danger";

function offText(reason: string | null): string {
  switch (reason) {
    case "dev":
      return bilingual("Off in development builds.", "Geliştirme sürümünde kapalı.");
    case "preview":
      return bilingual("Updates run in the installed desktop app.", "Güncellemeler kurulu masaüstü uygulamasında çalışır.");
    case "diagnostic":
      return bilingual("Off during the diagnostic run.", "Tanılama çalışmasında kapalı.");
    case "not-installed":
      return bilingual("Off: this copy was not installed with the QUV setup.", "Kapalı: bu kopya QUV kurulumuyla yüklenmedi.");
    case "move-to-applications":
      return bilingual(
        "Off: QUV skills cannot replace its folder here. Move it to a folder you can write to, to get updates.",
        "Kapalı: QUV skills buradaki klasörünü değiştiremiyor. Güncellemeler için yazma iznin olan bir klasöre taşı.",
      );
    case "cannot-swap-folders":
      return bilingual(
        "Off: the disk that holds QUV skills (a network or FUSE file system) cannot swap its folder for a new one in one step, so an update could leave it broken. Move QUV skills to a folder on a local disk to get updates.",
        "Kapalı: QUV skills'in bulunduğu disk (bir ağ ya da FUSE dosya sistemi) klasörünü tek adımda yenisiyle değiştiremiyor; bir güncelleme uygulamayı bozuk bırakabilirdi. Güncellemeler için QUV skills'i yerel bir diskteki bir klasöre taşı.",
      );
    default:
      return bilingual("Turned off on this computer.", "Bu bilgisayarda kapatıldı.");
  }
}

export function statusLine(state: UpdateState): { text: string; tone: Tone } {
  const version = state.release?.version ?? "";
  switch (state.phase) {
    case "off":
      return { text: offText(state.reason), tone: "neutral" };
    case "idle":
      return { text: bilingual("Checks automatically.", "Kendiliğinden denetlenir."), tone: "neutral" };
    case "checking":
      return { text: bilingual("Checking for updates…", "Güncellemeler denetleniyor…"), tone: "busy" };
    case "current":
      return { text: bilingual("QUV is up to date.", "QUV güncel."), tone: "success" };
    case "available":
      return { text: bilingual(`Version ${version} is available.`, `${version} sürümü hazır.`), tone: "accent" };
    case "downloading":
      return {
        text:
          state.percent === null
            ? bilingual(`Downloading ${version}…`, `${version} indiriliyor…`)
            : bilingual(`Downloading ${version} · ${state.percent}%`, `${version} indiriliyor · %${state.percent}`),
        tone: "busy",
      };
    case "ready":
      return state.failedStep === "install"
        ? { text: bilingual(`Version ${version} could not install. Try again.`, `${version} sürümü kurulamadı. Yeniden dene.`), tone: "danger" }
        : { text: bilingual(`Version ${version} is ready. Restart to update.`, `${version} sürümü hazır. Güncellemek için yeniden başlat.`), tone: "accent" };
    case "installing":
      return { text: bilingual(`Updating to ${version}…`, `${version} sürümüne güncelleniyor…`), tone: "busy" };
    case "failed":
      return state.failedStep === "download"
        ? { text: bilingual("The update could not download. QUV tries again later.", "Güncelleme indirilemedi. QUV daha sonra yeniden dener."), tone: "danger" }
        : { text: bilingual(`Could not reach ${SITE_HOST}. QUV tries again later.`, `${SITE_HOST}’a ulaşılamadı. QUV daha sonra yeniden dener.`), tone: "danger" };
  }
}

function useMinuteClock(): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const timer = window.setInterval(() => setNow(Date.now()), 60_000);
    return () => window.clearInterval(timer);
  }, []);
  return now;
}

/** The "App updates" group of the General section. */
export function UpdateRows({ client }: { client: AppUpdateClient }) {
  useLanguage();
  const { state, installJob } = useUpdateState(client);
  const now = useMinuteClock();
  const [savingAuto, setSavingAuto] = useState(false);
  const line = statusLine(state);
  const version = state.release?.version ?? "";

  const control = (() => {
    switch (state.phase) {
      case "off":
        return null;
      case "ready":
        return (
          <Button size="sm" variant="primary" disabled={installJob} onClick={() => void client.restartToUpdate()}>
            {bilingual("Restart to update", "Güncellemek için yeniden başlat")}
          </Button>
        );
      case "available":
        return (
          <Button size="sm" variant="primary" onClick={() => void client.updateNow()}>
            {bilingual("Update now", "Şimdi güncelle")}
          </Button>
        );
      case "downloading":
        return <ProgressBar value={state.percent ?? undefined} label={bilingual(`Downloading ${version}`, `${version} indiriliyor`)} />;
      case "installing":
        return <Spinner size="sm" label={bilingual("Installing", "Kuruluyor")} />;
      default:
        return (
          <Button size="sm" loading={state.phase === "checking"} onClick={() => void client.checkNow()}>
            {bilingual("Check now", "Şimdi denetle")}
          </Button>
        );
    }
  })();

  const toggleAuto = async (enabled: boolean) => {
    setSavingAuto(true);
    try {
      await client.setAuto(enabled);
    } catch {
      // The switch keeps the stored value.
    } finally {
      setSavingAuto(false);
    }
  };

  return (
    <Group title={bilingual("App updates", "Uygulama güncellemeleri")}>
      <Row label={state.current ? `QUV skills ${state.current}` : "QUV skills"} control={control}>
        <p className="settings-update-status" data-tone={line.tone} role="status">
          {line.text}
        </p>
        {state.phase !== "off" ? (
          <p className="settings-row-help">
            {bilingual("Last checked", "Son denetim")} {lastCheckedText(state.lastChecked, now)}
            {state.phase === "ready" && installJob ? bilingual(" · Restart once the current install finishes.", " · Süren kurulum bitince yeniden başlat.") : ""}
          </p>
        ) : null}
        {state.error && (state.phase === "failed" || state.failedStep === "install") ? (
          <details>
            <summary>{bilingual("Technical details", "Teknik ayrıntılar")}</summary>
            <pre>{errorText(state.error)}</pre>
          </details>
        ) : null}
      </Row>
      <Row
        label={bilingual("Install updates automatically", "Güncellemeleri kendiliğinden kur")}
        labelId="settings-update-auto"
        help={
          state.phase === "off"
            ? bilingual("Not available for this copy.", "Bu kopya için kullanılamaz.")
            : state.auto
            ? bilingual("Updates download in the background and install when QUV starts, or when you restart it.", "Güncellemeler arka planda iner; QUV açılırken ya da yeniden başlatınca kurulur.")
            : bilingual("QUV only tells you when an update is available.", "QUV yalnızca bir güncelleme olduğunda haber verir.")
        }
        control={<Switch checked={state.auto && state.phase !== "off"} labelledBy="settings-update-auto" disabled={state.phase === "off"} busy={savingAuto} onChange={(next) => void toggleAuto(next)} />}
      />
    </Group>
  );
}
