import { bilingual, useLanguage } from "../i18n/language";
import { SITE_HOST } from "../config/site";
import { Tooltip } from "../ui/Tooltip";

export type CatalogStatus = "failed" | "loading" | "live" | "offline" | "local" | "preview";

export function catalogStatus(error: string, shown: boolean, origin: string | undefined, inHost: boolean): CatalogStatus {
  if (error) return "failed";
  if (!shown && !origin) return "loading";
  if (origin === "live" || origin === "offline" || origin === "local") return origin;
  return inHost ? "local" : "preview";
}

/** Where the results come from, with a retry on the failed and offline states. */
export function StatusBadge({ state, onRetry }: { state: CatalogStatus; onRetry: () => void }) {
  useLanguage();
  const text = {
    failed: bilingual("Catalog unavailable", "Katalog alınamadı"),
    loading: bilingual("Connecting…", "Bağlanıyor…"),
    live: bilingual(`Live from ${SITE_HOST}`, `Canlı · ${SITE_HOST}`),
    offline: bilingual("Offline catalog", "Çevrimdışı katalog"),
    local: bilingual("Offline catalog for this filter", "Bu filtre için çevrimdışı katalog"),
    preview: bilingual("Browser preview", "Tarayıcı önizlemesi"),
  }[state];
  const tip = {
    failed: bilingual("The last request failed. Your filters were kept.", "Son istek başarısız oldu. Filtrelerin korundu."),
    loading: "",
    live: bilingual("Results come from the live catalog.", "Sonuçlar canlı katalogdan geliyor."),
    offline: bilingual(`${SITE_HOST} could not be reached, so the catalog bundled with the app is shown.`, `${SITE_HOST}’a ulaşılamadı, uygulamayla gelen katalog gösteriliyor.`),
    local: bilingual(
      "Publisher, tag, ready-to-install, favorites and publisher order are answered by the catalog bundled with the app.",
      "Yayıncı, etiket, kurulmaya hazır, favoriler ve yayıncı sırası uygulamayla gelen katalogdan yanıtlanır.",
    ),
    preview: bilingual("A 260-tool sample. The desktop app browses the full live catalog.", "260 araçlık bir örnek. Masaüstü uygulaması canlı kataloğun tamamına göz atar."),
  }[state];
  const badge = (
    <span className="catalog-status" data-state={state} tabIndex={tip ? 0 : undefined}>
      {text}
    </span>
  );
  return (
    <span className="catalog-status-wrap">
      {tip ? <Tooltip content={tip}>{badge}</Tooltip> : badge}
      {state === "failed" || state === "offline" ? (
        <button type="button" className="ui-link" onClick={onRetry}>
          {bilingual("Retry", "Tekrar dene")}
        </button>
      ) : null}
    </span>
  );
}
