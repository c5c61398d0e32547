import type { DesktopApi } from "../desktop/api";
import { bilingual } from "../i18n/language";
import { Button } from "../ui/Button";
import { backendText } from "../i18n/backendTexts";
import { LoadingScreen } from "../workspace/LoadingScreen";
import type { Workspace } from "../workspace/useWorkspace";

type StatusProps = {
  workspace: Pick<Workspace, "loading" | "loadError" | "overview" | "runLoad" | "reload">;
  desktop: DesktopApi;
  /** The views show, so an interrupted installation's warning shows above them. */
  viewsShown: boolean;
  showToast: (text: string, error?: boolean) => void;
};

/** The top of the main area: the workspace load's progress or failure, and the recovery notice. */
export function WorkspaceStatus({ workspace, desktop, viewsShown, showToast }: StatusProps) {
  const { loading, loadError, overview } = workspace;
  const toastFailure = (failure: unknown) => showToast(String(failure), true);
  return (
    <>
      {loading && !loadError ? <LoadingScreen /> : null}
      {loadError ? (
        <WorkspaceFailure
          error={loadError}
          inHost={desktop.inHost}
          onRetry={() => void workspace.runLoad()}
          onOpenFolder={() => desktop.openFolder("app").catch(toastFailure)}
        />
      ) : null}
      {viewsShown && overview?.recoveryWarning ? (
        <RecoveryNotice warning={overview.recoveryWarning} onCheck={() => workspace.reload().catch(toastFailure)} />
      ) : null}
    </>
  );
}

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
