import { useState } from "react";
import { bilingual, useLanguage } from "../i18n/language";
import { countLabel } from "../i18n/format";
import type { Overview } from "../bridge/types";
import { AgentSprite } from "../pixel/AgentSprite";
import { figureFor } from "../pixel/sprites";
import { Badge } from "../ui/labels";
import { Button } from "../ui/Button";
import type { AgentHealth, HealthSnapshot } from "./healthStore";
import { ErrorBox, SectionHead } from "./rows";
import { backendText } from "../i18n/backendTexts";

type Props = {
  overview: Overview;
  inHost: boolean;
  health: HealthSnapshot;
  refreshHealth: () => Promise<void>;
  /** The root's scan; it reloads the workspace and reports the outcome itself. */
  rescan?: () => Promise<void>;
  openFolder: (id: string) => Promise<void>;
};

export function AgentsSection({ overview, inHost, health, refreshHealth, rescan, openFolder }: Props) {
  useLanguage();
  const [scanning, setScanning] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const byId = new Map<string, AgentHealth>((health.health ?? []).map((entry) => [entry.id, entry]));
  const isDetected = (id: string, detected: boolean) => detected || byId.get(id)?.detected === true;
  const detected = overview.agents.filter((agent) => isDetected(agent.id, agent.detected));
  const missing = overview.agents.filter((agent) => !isDetected(agent.id, agent.detected));

  const runRescan = async () => {
    setFailure(null);
    setScanning(true);
    try {
      await Promise.all([rescan?.(), refreshHealth()]);
    } catch (error) {
      setFailure(String(error));
    } finally {
      setScanning(false);
    }
  };

  const open = (id: string) => {
    setFailure(null);
    openFolder(id).catch((error: unknown) => setFailure(String(error)));
  };

  return (
    <section id="settings-agents" className="settings-section" aria-labelledby="settings-agents-title">
      <SectionHead
        id="settings-agents-title"
        title={bilingual("Agents", "Ajanlar")}
        count={detected.length}
        description={bilingual(
          "Coding agents QUV found on this computer, where their skills go and whether their MCP config can be read.",
          "QUV’un bu bilgisayarda bulduğu kodlama ajanları, skill’lerinin gittiği yer ve MCP ayarlarının okunup okunamadığı.",
        )}
        actions={
          inHost || rescan ? (
            <Button size="sm" loading={scanning} disabled={scanning} onClick={() => void runRescan()}>
              {scanning ? bilingual("Scanning…", "Taranıyor…") : bilingual("Rescan", "Yeniden tara")}
            </Button>
          ) : null
        }
      />
      {failure ? (
        <ErrorBox
          title={bilingual("That did not work.", "Bu işlem tamamlanamadı.")}
          body={bilingual("Check that the agent folder exists, then try again.", "Ajan klasörünün var olduğunu kontrol et, sonra tekrar dene.")}
          detail={failure}
        />
      ) : null}
      {detected.length === 0 ? <p className="settings-empty-line">{bilingual("No agents detected yet.", "Henüz ajan bulunamadı.")}</p> : null}
      <ul className="settings-agents">
        {detected.map((agent) => {
          const checked = byId.get(agent.id);
          const skillCount = checked?.skillCount ?? agent.skillCount;
          const configStatus = checked?.configStatus;
          return (
            <li key={agent.id} className="settings-agent" data-agent={agent.id}>
              <AgentSprite id={figureFor(agent.id)} className="settings-agent-art" />
              <div className="settings-agent-body">
                <p className="settings-agent-name">
                  {agent.name}
                  {overview.preferences.target === agent.id ? <Badge tone="info">{bilingual("Default destination", "Varsayılan hedef")}</Badge> : null}
                  {configStatus === "invalid" ? (
                    <Badge tone="danger">{bilingual("Config unreadable", "Ayar okunamıyor")}</Badge>
                  ) : configStatus === "missing" ? (
                    <Badge tone="neutral">{bilingual("No MCP config yet", "Henüz MCP ayarı yok")}</Badge>
                  ) : (
                    <Badge tone="success">{bilingual("MCP config OK", "MCP ayarı sağlam")}</Badge>
                  )}
                </p>
                <p className="settings-agent-meta">{backendText(checked?.evidence || agent.evidence)}</p>
                <p className="settings-agent-meta">
                  <code>{checked?.skillsDir || agent.skills}</code>
                  {checked && !checked.skillsDirWritable ? <Badge tone="warning">{bilingual("Read-only", "Salt okunur")}</Badge> : null}
                  {checked && !checked.skillsDirExists ? <span> {bilingual("created on first install", "ilk kurulumda oluşturulur")}</span> : null}
                </p>
                <p className="settings-agent-meta">
                  <code>{checked?.config || agent.config}</code>
                </p>
                <p className="settings-agent-meta">
                  {countLabel(skillCount, ["skill", "skills"], "skill")}
                  {checked ? ` · ${checked.mcpServers} MCP` : ""}
                </p>
              </div>
              {inHost ? (
                <Button size="sm" variant="ghost" onClick={() => open(agent.id)}>
                  {bilingual(`Open ${agent.name} folder`, `${agent.name} klasörünü aç`)}
                </Button>
              ) : null}
            </li>
          );
        })}
      </ul>
      {missing.length > 0 ? (
        <div className="settings-not-detected">
          <h3 className="settings-group-title">{bilingual("Not detected", "Bulunamadı")}</h3>
          <p className="settings-row-help">
            {bilingual(
              "QUV finds an agent by its command on your PATH or its folder in your home directory. Install the agent, open it once, then select Rescan.",
              "QUV bir ajanı PATH’teki komutundan ya da ana klasöründeki dizininden bulur. Ajanı kur, bir kez aç, sonra Yeniden tara’yı seç.",
            )}
          </p>
          <p className="settings-agent-meta">{missing.map((agent) => agent.name).join(" · ")}</p>
        </div>
      ) : null}
    </section>
  );
}
