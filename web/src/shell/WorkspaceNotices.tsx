import type { DesktopApi } from "../desktop/api";
import { bilingual } from "../i18n/language";
import { Button } from "../ui/Button";
import { backendText } from "../i18n/backendTexts";
import { LoadingScreen } from "../workspace/LoadingScreen";
import { RecoveryNotices } from "./RecoveryNotices";
import type { Workspace } from "../workspace/useWorkspace";

type StatusProps = {
  workspace: Pick<Workspace, "loading" | "loadError" | "overview" | "runLoad" | "reload">;
  desktop: DesktopApi;
  /** The views show, so what interrupted changes ask of the person shows above them. */
  viewsShown: boolean;
  showToast: (text: string, error?: boolean) => void;
};

/** The top of the main area: the workspace load's progress or failure, and the recovery notices. */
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
      {viewsShown && overview ? (
        <RecoveryNotices overview={overview} desktop={desktop} reload={() => workspace.reload()} showToast={showToast} />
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
