import { useEffect, useState, type ReactNode } from "react";
import { X } from "lucide-react";
import { bilingual, useLanguage } from "../i18n/language";
import { agentName } from "../desktop/agents";
import type { CatalogItem } from "../bridge/types";
import { AgentFigure } from "../pixel/AgentFigure";
import { ProgressBar } from "../ui/feedback";
import { installStatus, islandStageLabel, type InstallStatus } from "./status";
import type { InstallJob } from "./model";

export const SUCCESS_MS = 2500;

/** Jobs the user has already been told about; they no longer drive the island. */
export function useSeenJobs(jobs: InstallJob[]) {
  const [seen, setSeen] = useState<ReadonlySet<string>>(new Set());
  const status = installStatus(jobs, seen);
  const markFinishedSeen = () =>
    setSeen((current) => new Set([...current, ...jobs.filter((job) => job.status === "done" || job.status === "error").map((job) => job.id)]));
  return { status, markFinishedSeen };
}

/**
 * The island's first line; on a narrow window the island gives way to the dock, and a title cut short shows whole on
 * its tooltip. A title that names the tool keeps the name in sight longest: the words around it give way first (see
 * shell.css).
 */
function IslandTitle({ text, name }: { text: string; name?: string }) {
  const at = name ? text.indexOf(name) : -1;
  if (!name || at < 0)
    return (
      <span className="island-title" title={text}>
        {text}
      </span>
    );
  const before = text.slice(0, at).trim();
  const after = text.slice(at + name.length).trim();
  return (
    <span className="island-title" title={text} data-words={before ? "before" : "after"}>
      {before ? <span className="island-words">{before}</span> : null}
      {before ? " " : null}
      <span className="island-name">{name}</span>
      {after ? " " : null}
      {after ? <span className="island-words">{after}</span> : null}
    </span>
  );
}

/** The island beside the dock: install progress, the last success or the last failure. */
export function StatusIsland({
  status,
  onOpenQueue,
  onOpenItem,
  onSeen,
  offer,
}: {
  status: InstallStatus;
  onOpenQueue: () => void;
  onOpenItem: (item: CatalogItem) => void;
  onSeen: () => void;
  /** Shown while no install needs the island: the application update offer. */
  offer?: ReactNode;
}) {
  useLanguage();
  const successId = status.kind === "success" ? status.job.id : null;
  useEffect(() => {
    if (!successId) return;
    const timer = window.setTimeout(onSeen, SUCCESS_MS);
    return () => window.clearTimeout(timer);
  }, [successId]);

  const polite =
    status.kind === "installing"
      ? bilingual(`Installing ${status.job.item.name}`, `${status.job.item.name} kuruluyor`)
      : status.kind === "success"
        ? bilingual(`${status.job.item.name} installed in ${agentName(status.job.agentId)}`, `${status.job.item.name}, ${agentName(status.job.agentId)} ajanına kuruldu`)
        : "";
  const assertive = status.kind === "error" ? bilingual(`${status.job.item.name} could not install`, `${status.job.item.name} kurulamadı`) : "";

  return (
    <div className="status-island" data-open={status.kind !== "idle" || offer ? "" : undefined} data-kind={status.kind === "idle" && offer ? "update" : status.kind}>
      <span className="ui-sr-only" aria-live="polite">
        {polite}
      </span>
      <span className="ui-sr-only" aria-live="assertive">
        {assertive}
      </span>
      {status.kind === "installing" ? (
        <button
          type="button"
          className="island-body"
          aria-label={bilingual(
            `Installing ${status.job.item.name} in ${agentName(status.job.agentId)}. Open the install queue`,
            `${status.job.item.name}, ${agentName(status.job.agentId)} ajanına kuruluyor. Kurulum kuyruğunu aç`,
          )}
          onClick={onOpenQueue}
        >
          <AgentFigure id={status.job.agentId} className="island-figure" />
          <span className="island-text">
            <IslandTitle text={`${bilingual("Installing", "Kuruluyor")} ${status.job.item.name}`} name={status.job.item.name} />
            <span className="island-meta">
              {agentName(status.job.agentId)} ·{" "}
              <span data-island-state="">
                {status.job.status === "waiting"
                  ? bilingual("Waiting", "Sırada")
                  : status.percent !== undefined
                    ? `${status.percent}%`
                    : islandStageLabel(status.job.stage)}
              </span>
              {status.queued > 0 ? ` ${bilingual(`+${status.queued} more`, `+${status.queued} daha`)}` : null}
            </span>
            <ProgressBar value={status.percent ?? null} size="sm" />
          </span>
        </button>
      ) : null}
      {status.kind === "idle" ? offer : null}
      {status.kind === "success" ? (
        <div className="island-body">
          <AgentFigure id={status.job.agentId} className="island-figure" />
          <span className="island-text">
            <IslandTitle text={bilingual(`Installed in ${agentName(status.job.agentId)}`, `${agentName(status.job.agentId)} ajanına kuruldu`)} />
            <span className="island-meta">
              {status.job.item.name}
              {status.more > 0 ? bilingual(` +${status.more} more`, ` +${status.more} daha`) : ""}
            </span>
          </span>
          <button
            type="button"
            className="ui-button"
            data-size="sm"
            onClick={() => {
              onSeen();
              onOpenItem(status.job.item);
            }}
          >
            {bilingual("Open", "Aç")}
          </button>
        </div>
      ) : null}
      {status.kind === "error" ? (
        <div className="island-body">
          <AgentFigure id={status.job.agentId} className="island-figure" />
          <span className="island-text">
            <IslandTitle text={bilingual(`Couldn’t install ${status.job.item.name}`, `${status.job.item.name} kurulamadı`)} name={status.job.item.name} />
            <span className="island-meta">
              {agentName(status.job.agentId)}
              {status.failed > 1 ? bilingual(` · ${status.failed} failed`, ` · ${status.failed} hata`) : ""}
            </span>
          </span>
          <button type="button" className="ui-button" data-size="sm" onClick={onOpenQueue}>
            {bilingual("Details", "Ayrıntılar")}
          </button>
          <button type="button" className="ui-icon-button" data-variant="ghost" aria-label={bilingual("Dismiss", "Kapat")} onClick={onSeen}>
            <X size={14} strokeWidth={1.5} aria-hidden="true" />
          </button>
        </div>
      ) : null}
    </div>
  );
}
