import { useEffect, useId, useRef } from "react";
import { Download, RefreshCw } from "lucide-react";
import { bilingual, useLanguage } from "../../i18n/language";
import { ProgressBar } from "../../ui/feedback";
import type { AppUpdateClient } from "./client";
import { errorText, overlayShows, type Offer } from "./rules";
import { useUpdateState } from "./useAppUpdate";

export function offerSummary(offer: NonNullable<Offer>): string {
  return offer.mode === "ready"
    ? bilingual(`QUV ${offer.version} is ready. Restart to update.`, `QUV ${offer.version} hazır. Güncellemek için yeniden başlat.`)
    : bilingual(`QUV ${offer.version} is available.`, `QUV ${offer.version} yayımlandı.`);
}

/** The island's update row; a refused install shows its text and the offer stays. */
export function UpdateOffer({ client, offer }: { client: AppUpdateClient; offer: NonNullable<Offer> }) {
  useLanguage();
  const { state, installJob } = useUpdateState(client);
  const ready = offer.mode === "ready";
  return (
    <div className="island-body island-update">
      <span className="island-text">
        <span className="island-title">{ready ? bilingual("Update ready", "Güncelleme hazır") : bilingual("Update available", "Güncelleme var")}</span>
        <span className="island-meta">QUV {offer.version}</span>
        {state.failedStep === "install" && state.error ? (
          // Cut short on a narrow window, whole on its tooltip.
          <span className="island-meta settings-danger" title={errorText(state.error)}>
            {errorText(state.error)}
          </span>
        ) : null}
      </span>
      <button
        type="button"
        className="ui-button"
        data-size="sm"
        data-variant="primary"
        disabled={installJob}
        aria-label={ready ? bilingual(`Restart to update to ${offer.version}`, `${offer.version} sürümüne güncellemek için yeniden başlat`) : bilingual(`Update to ${offer.version}`, `${offer.version} sürümüne güncelle`)}
        onClick={() => void (ready ? client.restartToUpdate() : client.updateNow())}
      >
        {ready ? bilingual("Restart to update", "Yeniden başlat") : bilingual("Update", "Güncelle")}
      </button>
      <button type="button" className="ui-button" data-size="sm" data-variant="ghost" onClick={client.dismiss}>
        {bilingual("Later", "Sonra")}
      </button>
    </div>
  );
}

/** The utility bar's button while a release is known and available, downloading, ready or failed. */
export function UpdateButton({ client }: { client: AppUpdateClient }) {
  useLanguage();
  const { state, installJob } = useUpdateState(client);
  const version = state.release?.version;
  if (!version || !["available", "downloading", "ready", "failed"].includes(state.phase)) return null;
  const label =
    state.phase === "ready"
      ? bilingual(`Restart to update to ${version}`, `${version} sürümüne güncellemek için yeniden başlat`)
      : state.phase === "downloading"
        ? bilingual(`Downloading ${version}`, `${version} indiriliyor`)
        : bilingual(`Update to ${version}`, `${version} sürümüne güncelle`);
  return (
    <button
      type="button"
      className="utility-update"
      aria-label={label}
      title={label}
      disabled={state.phase === "downloading" || (state.phase === "ready" && installJob)}
      onClick={() => void (state.phase === "ready" ? client.restartToUpdate() : client.updateNow())}
    >
      {state.phase === "ready" ? <RefreshCw size={16} aria-hidden="true" /> : <Download size={16} aria-hidden="true" />}
      {state.phase === "downloading" && state.percent !== null ? <span>{state.percent}%</span> : null}
    </button>
  );
}

/** Covers the window while the update runs in front of the user. */
export function UpdateOverlay({ client }: { client: AppUpdateClient }) {
  useLanguage();
  const { state } = useUpdateState(client);
  const dialog = useRef<HTMLDialogElement | null>(null);
  const later = useRef<HTMLButtonElement | null>(null);
  const titleId = useId();
  const shows = overlayShows(state);
  useEffect(() => {
    const element = dialog.current;
    if (!element) return;
    if (shows && !element.open) {
      element.showModal();
      later.current?.focus();
    } else if (!shows && element.open) element.close();
  }, [shows]);
  const version = state.release?.version ?? "";
  const downloading = state.phase === "downloading";
  return (
    <dialog ref={dialog} className="update-overlay" role="alertdialog" aria-labelledby={titleId} onCancel={(event) => event.preventDefault()}>
      {shows ? (
        <>
          <h2 id={titleId}>{bilingual(`Updating to ${version}…`, `${version} sürümüne güncelleniyor…`)}</h2>
          <ProgressBar
            value={downloading ? state.percent : null}
            label={downloading ? bilingual("Downloading the update", "Güncelleme indiriliyor") : bilingual("Installing the update", "Güncelleme kuruluyor")}
          />
          <p role="status" aria-live="polite">
            {downloading
              ? state.percent === null
                ? bilingual("Downloading…", "İndiriliyor…")
                : bilingual(`Downloading · ${state.percent}%`, `İndiriliyor · %${state.percent}`)
              : bilingual("Installing. QUV skills reopens by itself in a moment.", "Kuruluyor. QUV skills birazdan kendiliğinden yeniden açılır.")}
          </p>
          {downloading ? (
            <button ref={later} type="button" className="ui-button" onClick={client.later}>
              {bilingual("Later", "Sonra")}
            </button>
          ) : null}
        </>
      ) : null}
    </dialog>
  );
}
