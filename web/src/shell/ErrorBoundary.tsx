import { Component, type ReactNode } from "react";
import { bilingual } from "../i18n/language";

export class ErrorBoundary extends Component<{ children: ReactNode }, { failed: boolean }> {
  state = { failed: false };

  static getDerivedStateFromError() {
    return { failed: true };
  }

  render() {
    if (!this.state.failed) return this.props.children;
    return (
      <main className="boundary" role="alert">
        <h1>{bilingual("Could not display the workspace.", "Çalışma alanı görüntülenemedi.")}</h1>
        <p>
          {bilingual(
            "An unexpected error occurred. Reload the app to try again.",
            "Arayüz beklenmeyen bir hatayla karşılaştı. Sayfayı yeniden yükleyip tekrar deneyebilirsin.",
          )}
        </p>
        <button type="button" className="ui-button" data-variant="primary" onClick={() => window.location.reload()}>
          {bilingual("Reload", "Yeniden yükle")}
        </button>
      </main>
    );
  }
}
