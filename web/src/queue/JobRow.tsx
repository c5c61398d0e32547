import { Check, CircleAlert } from "lucide-react";
import { useState } from "react";
import { formatFixed } from "../i18n/format";
import { bilingual, useLanguage } from "../i18n/language";
import { agentName } from "../desktop/agents";
import { AgentFigure } from "../pixel/AgentFigure";
import { Button } from "../ui/Button";
import { ProgressBar, Spinner } from "../ui/feedback";
import { Identicon } from "../ui/Identicon";
import { itemPictureName } from "../lib/itemPicture";
import { downloadPercent, stageLabel, stagesOf, stageText, type InstallJob } from "./model";
import { backendText } from "../i18n/backendTexts";

function statusWord(job: InstallJob): string {
  switch (job.status) {
    case "running":
      return bilingual("Running", "Çalışıyor");
    case "done":
      return bilingual("Complete", "Tamamlandı");
    case "error":
      return bilingual("Failed", "Hata");
    default:
      return bilingual("Waiting", "Bekliyor");
  }
}

const megabytes = (bytes: number) => formatFixed(bytes / 1_048_576, 1);

function StageStrip({ job }: { job: InstallJob }) {
  const stages = stagesOf(job.item);
  const current = job.stage === "done" ? stages.length - 1 : Math.max(0, stages.indexOf(job.stage));
  const percent = downloadPercent(job.bytes, job.total);
  return (
    <ol className="queue-stages">
      {stages.map((stage, index) => (
        <li key={stage} data-stage={stage} data-step={index < current ? "complete" : index === current ? "current" : "upcoming"}>
          {stage === "download" && index === current && percent !== undefined ? (
            <span className="queue-stage-fill" style={{ width: `${percent}%` }} aria-hidden="true" />
          ) : null}
          {stageLabel(stage)}
        </li>
      ))}
    </ol>
  );
}

function RunningDetails({ job }: { job: InstallJob }) {
  const percent = downloadPercent(job.bytes, job.total);
  const amount =
    job.bytes > 0
      ? typeof job.total === "number" && job.total > 0
        ? `${megabytes(job.bytes)} / ${megabytes(job.total)} MB`
        : `${megabytes(job.bytes)} MB`
      : bilingual("Preparing download…", "İndirme hazırlanıyor…");
  return (
    <>
      <StageStrip job={job} />
      {job.stage === "download" ? (
        <div className="queue-download">
          <ProgressBar value={percent ?? null} size="sm" />
          <span>{amount}</span>
          <span>{percent !== undefined ? `${percent}%` : bilingual("Size unknown", "Boyut bekleniyor")}</span>
        </div>
      ) : null}
      <p className="queue-log">{job.message ? backendText(job.message) : stageText(job.stage)}</p>
    </>
  );
}

export function JobRow({
  job,
  onRetry,
  onDismiss,
  onRefresh,
  refreshing,
}: {
  job: InstallJob;
  onRetry: () => void;
  onDismiss: () => void;
  onRefresh: () => Promise<boolean | undefined>;
  refreshing: boolean;
}) {
  useLanguage();
  const agent = agentName(job.agentId);
  const percent = downloadPercent(job.bytes, job.total);
  const [refreshFailed, setRefreshFailed] = useState(false);
  return (
    <li className="queue-job" data-status={job.status} data-job-item={job.item.id} data-job-agent={job.agentId}>
      <div className="queue-job-head">
        <Identicon name={itemPictureName(job.item)} size={28} />
        <span className="queue-job-name" aria-label={`${job.item.name}, ${agent}, ${statusWord(job)}`}>
          {job.item.name}
        </span>
        <span className="queue-job-mark">
          {job.status === "running" ? percent !== undefined && job.stage === "download" ? `${percent}%` : <Spinner size="sm" /> : null}
          {job.status === "done" ? <Check size={16} strokeWidth={1.5} aria-hidden="true" /> : null}
          {job.status === "error" ? <CircleAlert size={16} strokeWidth={1.5} aria-hidden="true" /> : null}
        </span>
      </div>
      <div className="queue-job-agent">
        <AgentFigure id={job.agentId} />
        <span>{agent}</span>
        <span className="queue-job-type">{job.item.type === "mcp" ? bilingual("MCP server", "MCP sunucusu") : bilingual("Agent skill", "Ajan skill’i")}</span>
      </div>
      {job.status === "running" ? <RunningDetails job={job} /> : null}
      {job.status === "waiting" ? (
        <div className="queue-job-body">
          <p>{bilingual("Starts automatically when it reaches the front of the queue.", "Sıran geldiğinde otomatik başlayacak.")}</p>
          <Button variant="ghost" size="sm" aria-label={bilingual(`Remove the waiting ${job.item.name} install`, `Bekleyen ${job.item.name} kurulumunu kaldır`)} onClick={onDismiss}>
            {bilingual("Remove", "Kaldır")}
          </Button>
        </div>
      ) : null}
      {job.status === "done" ? (
        <div className="queue-job-body">
          <p>{bilingual(`Installed to ${agent}. Open a new session to use it.`, `${agent} ajanına kuruldu. Kullanmak için yeni bir oturum aç.`)}</p>
          {job.unverified ? <p>{bilingual("Source not verified with GitHub.", "Kaynak GitHub ile doğrulanamadı.")}</p> : null}
          {job.refreshWarning !== undefined ? (
            <div className="queue-notice" role="status">
              <p>{bilingual("Installed. Workspace data could not be refreshed.", "Kurulum tamamlandı. Çalışma alanı bilgileri henüz yenilenemedi.")}</p>
              <Button
                size="sm"
                variant="secondary"
                disabled={refreshing}
                onClick={async () => {
                  const refreshed = await onRefresh();
                  if (refreshed !== undefined) setRefreshFailed(!refreshed);
                }}
              >
                {refreshing ? bilingual("Refreshing…", "Yenileniyor…") : bilingual("Refresh details", "Bilgileri yenile")}
              </Button>
              {refreshFailed ? (
                <p>{bilingual("Installation finished. Try refreshing to load updated details.", "Bilgiler alınamadı. Kurulumun tamamlandı; tekrar deneyebilirsin.")}</p>
              ) : null}
            </div>
          ) : null}
        </div>
      ) : null}
      {job.status === "error" ? (
        <div className="queue-job-body">
          <p>{bilingual(`Could not install to ${agent}.`, `${agent} ajanına kurulamadı.`)}</p>
          <pre className="queue-error">{backendText(job.message)}</pre>
          <div className="queue-job-actions">
            <Button size="sm" variant="secondary" onClick={onRetry}>
              {bilingual("Retry", "Tekrar dene")}
            </Button>
            <Button size="sm" variant="ghost" onClick={onDismiss}>
              {bilingual("Remove", "Kaldır")}
            </Button>
          </div>
        </div>
      ) : null}
    </li>
  );
}
