import { Component, Suspense, type ReactNode } from "react";
import { bilingual, useLanguage } from "../i18n/language";
import { SourceDetail } from "./lazy";
import type { DetailInputs } from "./types";
import { Button } from "../ui/Button";
import { Skeleton } from "../ui/feedback";

function DetailPlaceholder() {
  useLanguage();
  return (
    <div className="detail-placeholder" role="status" aria-label={bilingual("Loading the tool page", "Araç sayfası yükleniyor")}>
      <Skeleton shape="block" width={64} height={64} />
      <Skeleton shape="text" width="28%" />
      <Skeleton shape="text" width="52%" height={32} />
      <Skeleton shape="text" width="88%" />
      <Skeleton shape="text" width="64%" />
      <Skeleton shape="block" height={248} />
    </div>
  );
}

function DetailFailure({ onBack }: { onBack: () => void }) {
  useLanguage();
  return (
    <div className="detail-failure" role="alert">
      <h1>{bilingual("Could not open the tool page.", "Araç sayfası açılamadı.")}</h1>
      <p>{bilingual("Go back to the marketplace or reload the app to try again.", "Kütüphaneye dönebilir veya uygulamayı yeniden yükleyerek tekrar deneyebilirsin.")}</p>
      <Button onClick={onBack}>{bilingual("Go back", "Geri dön")}</Button>
      <Button variant="primary" onClick={() => window.location.reload()}>
        {bilingual("Reload app", "Uygulamayı yeniden yükle")}
      </Button>
    </div>
  );
}

/** Keeps the failure page until the detail page is mounted again. */
class DetailBoundary extends Component<{ onBack: () => void; children: ReactNode }, { failed: boolean }> {
  state = { failed: false };
  static getDerivedStateFromError() {
    return { failed: true };
  }
  render() {
    return this.state.failed ? <DetailFailure onBack={this.props.onBack} /> : this.props.children;
  }
}

/** The full page of one item; its code loads on first use. */
export function ItemDetailPage(props: DetailInputs) {
  return (
    <DetailBoundary onBack={props.onBack}>
      <Suspense fallback={<DetailPlaceholder />}>
        <SourceDetail {...props} />
      </Suspense>
    </DetailBoundary>
  );
}
