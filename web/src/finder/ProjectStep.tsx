import { FolderOpen, TriangleAlert } from "lucide-react";
import { bilingual, useLanguage } from "../i18n/language";
import { Button } from "../ui/Button";
import { NoticeLine } from "./NoticeLine";
import { accessText, agentLabel, LOCAL, projectWarning } from "./rules";
import type { Finder } from "./useFinder";

/** The first step: who reads the project, which folder, and the call that reads it. */
export function ProjectStep({ finder }: { finder: Finder }) {
  useLanguage();
  const { agents, option, chosen, busy, folder } = finder;
  const idle = busy === null;
  return (
    <section className="finder-project">
      <fieldset className="finder-agents" disabled={agents === null || !idle}>
        <legend>{bilingual("Agent", "Ajan")}</legend>
        {agents === null ? (
          <p className="finder-checking" role="status">
            {bilingual("Checking local agent commands…", "Yerel ajan komutları denetleniyor…")}
          </p>
        ) : null}
        <label className="finder-agent">
          <input type="radio" name="finder-agent" value={LOCAL} checked={option === LOCAL} onChange={() => finder.choose(LOCAL)} />
          <span className="finder-agent-name">{bilingual("Scan project files", "Proje dosyalarını tara")}</span>
        </label>
        {(agents ?? []).map((agent) => (
          <label key={agent.id} className="finder-agent" data-ready={agent.ready ? "" : undefined}>
            <input type="radio" name="finder-agent" value={agent.id} checked={option === agent.id} disabled={!agent.ready} onChange={() => finder.choose(agent.id)} />
            <span className="finder-agent-name">{agentLabel(agent)}</span>
            <small className="finder-agent-access" title={agent.access?.join(" ") || undefined}>
              {accessText(agent)}
            </small>
          </label>
        ))}
      </fieldset>
      {agents !== null && !agents.some((agent) => agent.ready) ? (
        <p className="finder-help">
          {bilingual("No compatible local agent command was found. You can scan project files.", "Uyumlu bir yerel ajan komutu bulunamadı. Proje dosyalarını tarayabilirsin.")}
        </p>
      ) : null}

      <div className="finder-folder">
        <Button leading={<FolderOpen size={16} strokeWidth={1.5} aria-hidden="true" />} loading={busy === "folder"} disabled={!idle} onClick={() => void finder.pickFolder()}>
          {bilingual("Choose folder", "Klasör seç")}
        </Button>
        <span className="finder-folder-path" translate="no">
          {folder || bilingual("No folder chosen", "Klasör seçilmedi")}
        </span>
      </div>

      {chosen ? (
        <div className="finder-agent-options">
          <p>
            {bilingual(
              "The local CLI uses your agent account to read this project. QUV receives only the terms you approve and the agent name.",
              "Yerel CLI bu projeyi okumak için ajan hesabını kullanır. QUV yalnızca onayladığın terimleri ve ajan adını alır.",
            )}
          </p>
          {chosen.resume ? (
            <label className="finder-box">
              <input type="checkbox" checked={finder.resume} disabled={!idle} onChange={(event) => finder.setResume(event.target.checked)} />
              <span>
                {bilingual("Continue the last session", "Son oturumu sürdür")}
                <small>{bilingual("This adds a turn to the agent’s session history.", "Bu, ajanın oturum geçmişine bir tur ekler.")}</small>
              </span>
            </label>
          ) : null}
          <label className="finder-box">
            <input type="checkbox" checked={finder.useSkill} disabled={!idle} onChange={(event) => finder.setUseSkill(event.target.checked)} />
            <span>
              {bilingual("Use the QUV find skill", "QUV bulma skill’ini kullan")}
              <small>{bilingual("Adds the official skill to this project for future agent sessions.", "Resmî skill’i gelecekteki ajan oturumları için bu projeye ekler.")}</small>
            </span>
          </label>
          <p className="finder-warning">
            <TriangleAlert size={14} strokeWidth={1.5} aria-hidden="true" />
            {projectWarning(chosen.name)}
          </p>
        </div>
      ) : null}

      <NoticeLine finder={finder} />

      <div className="finder-actions">
        <Button variant="primary" disabled={!folder || !idle} onClick={() => void finder.inspect(false)}>
          {option === LOCAL ? bilingual("Scan project", "Projeyi tara") : bilingual("Ask agent", "Ajana sor")}
        </Button>
        {option !== LOCAL ? (
          <Button disabled={!folder || !idle} onClick={() => void finder.inspect(true)}>
            {bilingual("Scan project files", "Proje dosyalarını tara")}
          </Button>
        ) : null}
      </div>
    </section>
  );
}
