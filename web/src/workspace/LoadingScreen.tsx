import { bilingual, useLanguage } from "../i18n/language";
import { Skeleton, Spinner } from "../ui/feedback";

export function LoadingScreen() {
  useLanguage();
  return (
    <section className="loading-screen" aria-busy="true">
      <h1 className="ui-sr-only">{bilingual("Getting your tools ready.", "Araçların hazırlanıyor.")}</h1>
      <p className="loading-status" role="status">
        <Spinner size="sm" />
        <span>{bilingual("Loading catalog and agents.", "Katalog ve ajan bilgileri yükleniyor.")}</span>
      </p>
      <div className="loading-lines">
        <Skeleton shape="text" width="40%" />
        <Skeleton shape="text" width="65%" />
        <Skeleton shape="text" width="52%" />
      </div>
      <div className="loading-grid">
        {Array.from({ length: 6 }, (_, i) => (
          <Skeleton key={i} shape="block" />
        ))}
      </div>
    </section>
  );
}
