import { commandShortcut } from "../lib/platform";
import { itemPictureName } from "../lib/itemPicture";
import { useRef, useState, type KeyboardEvent } from "react";
import { bilingual, useLanguage } from "../i18n/language";
import { agentName } from "../desktop/agents";
import type { Overview } from "../bridge/types";
import { Button } from "../ui/Button";
import { Identicon } from "../ui/Identicon";
import { Badge, KeyCap } from "../ui/labels";
import { Sheet } from "../ui/Dialog";
import { JobRow } from "./JobRow";
import { detectedAgents, type ResolvedRow } from "./model";
import { readiness, submitText } from "./readiness";
import { configProblemText, type ConfigProblem } from "./settingsFile";
import type { Queue } from "./useQueue";

export const SHEET_CLOSE_MS = 180;

const FOCUSABLE = "button:not([disabled]), input:not([disabled]), summary, a[href]";

function reducedMotion(): boolean {
  return document.documentElement.dataset.motion === "reduced" || !!window.matchMedia?.("(prefers-reduced-motion: reduce)").matches;
}

function AgentChips({ agents, chosen, onToggle, label }: { agents: { id: string; name: string }[]; chosen: string[]; onToggle: (id: string) => void; label: string }) {
  return (
    <div className="queue-chips" role="group" aria-label={label}>
      {agents.map((agent) => (
        <button key={agent.id} type="button" className="ui-chip" aria-pressed={chosen.includes(agent.id)} onClick={() => onToggle(agent.id)}>
          {agent.name}
        </button>
      ))}
    </div>
  );
}

function toggled(list: string[], id: string): string[] {
  return list.includes(id) ? list.filter((entry) => entry !== id) : [...list, id];
}

function CartRowView({ row, agents, queue, focusClose }: { row: ResolvedRow; agents: { id: string; name: string }[]; queue: Queue; focusClose: () => void }) {
  const own = row.agentIds !== undefined;
  return (
    <li className="queue-cart-row" data-state={row.state}>
      <Identicon name={itemPictureName(row.item)} size={28} />
      <div className="queue-cart-main">
        <span className="queue-cart-name">
          {row.item.name} <Badge kind={row.item.type} />
        </span>
        <span className="queue-cart-source">{row.item.repo || row.item.author}</span>
        {agents.length > 0 ? (
          own ? (
            <>
              <AgentChips
                agents={agents}
                chosen={row.resolvedAgents}
                label={bilingual(`Destinations for ${row.item.name}`, `${row.item.name} için hedefler`)}
                onToggle={(id) => queue.setRowAgents(row.item.id, toggled(row.resolvedAgents, id))}
              />
              <button type="button" className="ui-link" onClick={() => queue.setRowAgents(row.item.id, undefined)}>
                {bilingual("Use shared selection", "Ortak seçimi kullan")}
              </button>
            </>
          ) : (
            <span>
              {row.resolvedAgents.length ? row.resolvedAgents.map(agentName).join(", ") : bilingual("No destination selected", "Hedef seçilmedi")}{" "}
              <button type="button" className="ui-link" onClick={() => queue.setRowAgents(row.item.id, [...row.resolvedAgents])}>
                {bilingual("Change", "Değiştir")}
              </button>
            </span>
          )
        ) : null}
        {row.state === "unavailable" ? <p className="queue-hint">{bilingual("An agent is unavailable. Update your selection.", "Bir hedef ajan artık algılanmıyor. Seçimi güncelle.")}</p> : null}
        {row.unreadable?.map(({ agentId, problem }) => (
          <p key={agentId} className="queue-hint" data-tone="danger">
            {agentName(agentId)} · {configProblemText(problem)}
          </p>
        ))}
        {row.state === "covered" ? <p className="queue-hint">{bilingual("Installed or queued for the selected agents.", "Seçili ajanlarda kurulu veya sırada.")}</p> : null}
      </div>
      <Button
        variant="ghost"
        size="sm"
        aria-label={bilingual(`Remove ${row.item.name} from the queue`, `${row.item.name} kuyruktan çıkar`)}
        onClick={() => {
          queue.removeRow(row.item.id);
          focusClose();
        }}
      >
        ×
      </Button>
    </li>
  );
}

/** The install queue: the cart waiting for destinations and the jobs, as a modal sheet on the right. */
export function QueueSheet({
  open,
  onClose,
  queue,
  overview,
  inHost,
  mac,
  onBrowse,
  onSearch,
  onManageAgents,
  configProblem,
}: {
  open: boolean;
  onClose: () => void;
  queue: Queue;
  overview: Overview | null;
  inHost: boolean;
  mac: boolean;
  onBrowse: () => void;
  onSearch: () => void;
  onManageAgents: () => void;
  configProblem: ConfigProblem;
}) {
  useLanguage();
  const [closing, setClosing] = useState(false);
  const frame = useRef<HTMLDivElement | null>(null);
  const detected = detectedAgents(overview);
  const agents = (overview?.agents ?? []).filter((agent) => agent.detected).map((agent) => ({ id: agent.id, name: agent.name || agentName(agent.id) }));

  const close = (then?: () => void) => {
    if (closing) return;
    if (reducedMotion()) {
      onClose();
      then?.();
      return;
    }
    setClosing(true);
    window.setTimeout(() => {
      setClosing(false);
      onClose();
      then?.();
    }, SHEET_CLOSE_MS);
  };
  const focusClose = () => requestAnimationFrame(() => frame.current?.closest("dialog")?.querySelector<HTMLElement>("[data-dialog-close]")?.focus());

  const onKeyDown = (event: KeyboardEvent<HTMLDialogElement>) => {
    if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === "k") {
      event.preventDefault();
      event.stopPropagation();
      close(onSearch);
    } else if (event.key === "Tab") {
      const items = Array.from(event.currentTarget.querySelectorAll<HTMLElement>(FOCUSABLE)).filter(
        (element) => !element.closest("[hidden], [inert]") && getComputedStyle(element).visibility !== "hidden" && getComputedStyle(element).display !== "none",
      );
      if (items.length === 0) return;
      const at = items.indexOf(document.activeElement as HTMLElement);
      event.preventDefault();
      const next = event.shiftKey ? (at <= 0 ? items.length - 1 : at - 1) : at === -1 || at === items.length - 1 ? 0 : at + 1;
      items[next].focus();
    }
  };

  const running = queue.jobs.filter((job) => job.status === "running" || job.status === "waiting");
  const failed = queue.jobs.filter((job) => job.status === "error");
  const done = queue.jobs.filter((job) => job.status === "done");
  const summary = [
    running.length ? bilingual(`${running.length} installing`, `${running.length} kuruluyor`) : "",
    failed.length ? bilingual(`${failed.length} failed`, `${failed.length} hata`) : "",
  ]
    .filter(Boolean)
    .join(" · ");
  const cart = queue.resolve(configProblem);
  const line = readiness(cart, inHost, detected.length);
  const empty = queue.cart.length === 0 && queue.jobs.length === 0;
  const jobRow = (job: (typeof queue.jobs)[number]) => (
    <JobRow
      key={job.id}
      job={job}
      refreshing={queue.refreshing}
      onRetry={() => !closing && queue.retry(job.id)}
      onDismiss={() => !closing && queue.dismiss(job.id)}
      onRefresh={() => queue.refreshDetails()}
    />
  );

  return (
    <Sheet
      open={open}
      onClose={() => close()}
      // The workspace keeps the open queue for a page started again.
      kept
      closing={closing}
      focusClose
      closeLabel={bilingual("Close install queue", "Kurulum kuyruğunu kapat")}
      onKeyDown={onKeyDown}
      title={bilingual("Install queue", "Kurulum kuyruğu")}
      description={summary || undefined}
      footer={
        queue.cart.length > 0 ? (
          <div className="queue-footer">
            <p className="queue-readiness" data-tone={line.tone}>
              {line.text}
            </p>
            <Button
              variant="primary"
              disabled={!inHost || !cart.ready}
              onClick={() => {
                if (queue.submitCart(configProblem)) focusClose();
              }}
            >
              {submitText(cart)}
            </Button>
          </div>
        ) : running.length > 0 ? (
          <p className="queue-readiness">{bilingual("Installs continue when you close this panel.", "Paneli kapatsan da kurulumlar devam eder.")}</p>
        ) : undefined
      }
    >
      <div ref={frame}>
        {empty ? (
          <div className="queue-empty">
            <h3>{bilingual("Nothing to install yet", "Kurulacak bir şey yok")}</h3>
            <p>{bilingual("Add skills and MCP servers to the install queue, then install them to your agents in one go.", "Skill ve MCP sunucularını kurulum kuyruğuna ekle, sonra ajanlarına tek seferde kur.")}</p>
            <div className="queue-empty-actions">
              <Button onClick={() => close(onBrowse)}>{bilingual("Browse tools", "Araçlara göz at")}</Button>
              <Button variant="ghost" onClick={() => close(onSearch)} trailing={<KeyCap>{commandShortcut("K", mac)}</KeyCap>}>
                {bilingual("Search", "Ara")}
              </Button>
              {inHost ? (
                <Button variant="ghost" onClick={() => close(onManageAgents)}>
                  {bilingual("Manage agents", "Ajanları yönet")}
                </Button>
              ) : null}
            </div>
          </div>
        ) : null}
        {queue.cart.length > 0 ? (
          <section className="queue-section" aria-label={bilingual("To install", "Kurulacak")}>
            <h3>
              {bilingual("To install", "Kurulacak")} <span className="queue-count">{queue.cart.length}</span>
            </h3>
            {agents.length > 0 ? (
              <div className="queue-shared">
                <span>{bilingual("Install to", "Şuraya kur")}</span>
                <AgentChips agents={agents} chosen={queue.shared} label={bilingual("Install to", "Şuraya kur")} onToggle={(id) => queue.setShared(toggled(queue.shared, id))} />
              </div>
            ) : (
              <div className="queue-notice">
                <p>{bilingual("Connect an agent to install.", "Kurulum için bir ajan bağla.")}</p>
                {inHost ? (
                  <Button size="sm" variant="secondary" onClick={() => close(onManageAgents)}>
                    {bilingual("Connected agents", "Bağlı ajanlar")}
                  </Button>
                ) : (
                  <p>{bilingual("Open the desktop app to install.", "Kurulum için masaüstü uygulamasını aç.")}</p>
                )}
              </div>
            )}
            <ul className="queue-list">
              {cart.rows.map((row) => (
                <CartRowView key={row.item.id} row={row} agents={agents} queue={queue} focusClose={focusClose} />
              ))}
            </ul>
          </section>
        ) : null}
        {running.length > 0 ? (
          <section className="queue-section" data-section="progress">
            <h3>
              {bilingual("In progress", "Sürüyor")} <span className="queue-count">{running.length}</span>
            </h3>
            <ul className="queue-list">{running.map(jobRow)}</ul>
          </section>
        ) : null}
        {failed.length > 0 ? (
          <section className="queue-section" data-section="failed">
            <h3>
              {bilingual("Failed", "Başarısız")} <span className="queue-count">{failed.length}</span>
            </h3>
            <ul className="queue-list">{failed.map(jobRow)}</ul>
          </section>
        ) : null}
        {done.length > 0 ? (
          <section className="queue-section" data-section="done">
            <h3>
              {bilingual("Completed", "Tamamlandı")} <span className="queue-count">{done.length}</span>
              <Button size="sm" variant="ghost" onClick={() => !closing && queue.clearDone()}>
                {bilingual("Clear", "Temizle")}
              </Button>
            </h3>
            <ul className="queue-list">{done.map(jobRow)}</ul>
          </section>
        ) : null}
      </div>
    </Sheet>
  );
}
