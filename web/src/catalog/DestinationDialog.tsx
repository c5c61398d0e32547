import { useEffect, useRef, useState } from "react";
import { bilingual, useLanguage } from "../i18n/language";
import type { Agent, CatalogItem } from "../bridge/types";
import { configProblemText, settingsProblem, type ConfigProblem } from "../queue/settingsFile";
import { AgentSprite } from "../pixel/AgentSprite";
import { figureFor } from "../pixel/sprites";
import { Button } from "../ui/Button";
import { Dialog } from "../ui/Dialog";

/** Asks where to install when no default destination is saved; the choice becomes the default. */
export function DestinationDialog({
  item,
  agents,
  configProblem,
  onPick,
  onClose,
}: {
  item: CatalogItem | null;
  agents: Agent[];
  configProblem?: ConfigProblem;
  onPick: (agentId: string) => Promise<void>;
  onClose: () => void;
}) {
  useLanguage();
  // A server's entry goes into the agent's settings file, which must be readable.
  const problemOf = (agentId: string) => (item ? settingsProblem(item, agentId, configProblem) : undefined);
  const [chosenId, setSelected] = useState<string | undefined>(agents[0]?.id);
  // The choice moves off an agent found unreadable after it was made.
  const selectable = agents.filter((agent) => problemOf(agent.id) === undefined);
  const selected = selectable.some((agent) => agent.id === chosenId) ? chosenId : selectable[0]?.id;
  const [running, setRunning] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const firstRadio = useRef<HTMLInputElement | null>(null);
  const busy = useRef(false);

  useEffect(() => {
    setSelected(agents[0]?.id);
    setFailure(null);
  }, [item?.id]);

  const pick = async (agentId: string | undefined) => {
    if (!agentId || busy.current || problemOf(agentId) !== undefined) return;
    busy.current = true;
    setRunning(true);
    setFailure(null);
    try {
      await onPick(agentId);
    } catch (error) {
      setFailure(String(error));
      requestAnimationFrame(() => document.querySelector<HTMLInputElement>(`input[name="destination"][value="${CSS.escape(agentId)}"]`)?.focus());
    } finally {
      busy.current = false;
      setRunning(false);
    }
  };

  const chosen = agents.find((agent) => agent.id === selected);
  const name = item?.name ?? "";
  const server = item?.type === "mcp";
  return (
    <Dialog
      open={item !== null}
      onClose={() => !busy.current && onClose()}
      dismissible={!running}
      initialFocus={firstRadio}
      title={bilingual(`Install ${name} to…`, `${name} nereye kurulsun?`)}
      description={bilingual("Your choice is remembered for the next installs. You can change it in Settings.", "Seçimin sonraki kurulumlar için hatırlanır. Ayarlardan değiştirebilirsin.")}
      footer={
        <>
          <Button variant="ghost" disabled={running} onClick={onClose}>
            {bilingual("Cancel", "Vazgeç")}
          </Button>
          {agents.length > 0 ? (
            <Button variant="primary" type="submit" form="destination-form" disabled={running || !chosen} loading={running}>
              {chosen ? bilingual(`Install to ${chosen.name}`, `${chosen.name} ajanına kur`) : bilingual("Install", "Kur")}
            </Button>
          ) : null}
        </>
      }
    >
      {agents.length === 0 ? (
        <p>{bilingual("No agent detected. Install and open your agent, then scan again in Settings.", "Ajan algılanmadı. Ajanını kurup aç, sonra Ayarlar’dan yeniden tara.")}</p>
      ) : (
        <form
          id="destination-form"
          className="destination-list"
          onSubmit={(event) => {
            event.preventDefault();
            void pick(selected);
          }}
          onKeyDown={(event) => {
            if (event.key !== "Enter" || event.nativeEvent.isComposing) return;
            event.preventDefault();
            void pick(selected);
          }}
        >
          {agents.map((agent) => {
            const problem = problemOf(agent.id);
            return (
              <label
                key={agent.id}
                className="destination-row"
                data-state={problem === undefined ? undefined : "unreadable"}
                onDoubleClick={() => void pick(agent.id)}
              >
                <input
                  ref={agent.id === selected ? firstRadio : undefined}
                  type="radio"
                  name="destination"
                  value={agent.id}
                  checked={agent.id === selected}
                  disabled={running || problem !== undefined}
                  onChange={() => setSelected(agent.id)}
                />
                <AgentSprite id={figureFor(agent.id)} className="destination-art" />
                <span className="destination-name">{agent.name}</span>
                {/* A server's entry goes into the agent's configuration file, not its skills folder. */}
                <span className="destination-count">
                  {server
                    ? bilingual("MCP settings", "MCP ayarı")
                    : agent.skillCount === 1
                      ? bilingual("1 local skill", "1 yerel skill")
                      : bilingual(`${agent.skillCount} local skills`, `${agent.skillCount} yerel skill`)}
                </span>
                <span className="destination-path">{(server ? agent.config : agent.skills) || agent.root}</span>
                {problem !== undefined ? (
                  <span className="destination-problem">
                    {configProblemText(problem)}
                  </span>
                ) : null}
              </label>
            );
          })}
          {failure ? (
            <p className="destination-failure" role="alert">
              {failure}
            </p>
          ) : null}
        </form>
      )}
    </Dialog>
  );
}
