import { bilingual } from "../i18n/language";
import { Button } from "../ui/Button";
import { backendText } from "../i18n/backendTexts";

export function WorkspaceFailure({ error, inHost, onRetry, onOpenFolder }: { error: string; inHost: boolean; onRetry: () => void; onOpenFolder: () => void }) {
  return (
    <section className="workspace-failure" role="alert">
      <h1>{bilingual("The workspace could not load.", "Çalışma alanı yüklenemedi.")}</h1>
      <p>{bilingual("Catalog and agent data could not be loaded. Try again.", "Katalog ve ajan bilgileri alınamadı. Tekrar deneyebilirsin.")}</p>
      <div className="workspace-failure-actions">
        <Button variant="primary" onClick={onRetry}>
          {bilingual("Try again", "Tekrar dene")}
        </Button>
        {inHost ? <Button onClick={onOpenFolder}>{bilingual("Open workspace data folder", "Çalışma alanı veri klasörünü aç")}</Button> : null}
      </div>
      <details>
        <summary>{bilingual("Technical details", "Teknik ayrıntılar")}</summary>
        <pre>{backendText(error)}</pre>
      </details>
    </section>
  );
}

export function RecoveryNotice({ warning, onCheck }: { warning: string; onCheck: () => void }) {
  return (
    <section className="recovery-notice" role="status">
      <h2>{bilingual("An interrupted installation needs attention.", "Yarım kalan bir kurulumun kontrol edilmesi gerekiyor.")}</h2>
      <p>
        {bilingual(
          "Your files were preserved. Review the details and check again to continue installing or removing tools.",
          "Dosyaların korundu. Kuruluma veya kaldırmaya devam etmek için ayrıntılara bakıp tekrar kontrol et.",
        )}
      </p>
      <details>
        <summary>{bilingual("Technical details", "Teknik ayrıntılar")}</summary>
        <pre>{backendText(warning)}</pre>
      </details>
      <Button onClick={onCheck}>{bilingual("Check again", "Tekrar kontrol et")}</Button>
    </section>
  );
}
