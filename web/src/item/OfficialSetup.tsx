import { useEffect, useRef, useState } from "react";
import { Check, Copy } from "lucide-react";
import { bilingual, useLanguage } from "../i18n/language";
import type { Agent, CatalogItem } from "../desktop/types";
import { chooseSetupStep } from "../lib/setupStep";
import { localizedText } from "../picks/picks";
import { Button } from "../ui/Button";
import { AgentGlyph } from "./AgentGlyph";

const COPIED_MS = 1600;

/** A staff pick's official setup command for one agent, with a copy button. */
export function OfficialSetup({ item, agents, native, preferred, initialAgent }: { item: CatalogItem; agents: Agent[]; native: boolean; preferred: string[]; initialAgent?: string }) {
  useLanguage();
  const [chosen, setChosen] = useState<string | undefined>(initialAgent);
  const [copied, setCopied] = useState("");
  const [failed, setFailed] = useState(false);
  const command = useRef<HTMLPreElement | null>(null);
  const timer = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(timer.current), []);
  const { steps, step, detected, unsupported, library } = chooseSetupStep(item, agents, native, chosen, preferred);
  if (!step) return null;
  const key = `${step.agent}:${step.command}`;
  const stepName = (agentId: string, own: string) =>
    agents.find((agent) => agent.id === agentId)?.name || (agentId === "project" ? bilingual("Your project", "Projen") : own);

  const copy = async () => {
    try {
      await navigator.clipboard.writeText(step.command);
      setFailed(false);
      setCopied(key);
      window.clearTimeout(timer.current);
      timer.current = window.setTimeout(() => setCopied(""), COPIED_MS);
    } catch {
      const selection = window.getSelection();
      if (command.current && selection) {
        const range = document.createRange();
        range.selectNodeContents(command.current);
        selection.removeAllRanges();
        selection.addRange(range);
      }
      setFailed(true);
    }
  };

  const isCopied = copied === key;
  return (
    <div className="official-setup">
      <p className="official-setup-status">
        {library
          ? bilingual(
              "A library for your project, not an agent extension. Run the command in your project folder; QUV writes no files.",
              "Ajan eklentisi değil, projene kurulan bir kütüphane. Komutu proje klasöründe çalıştır; QUV hiçbir dosya yazmaz.",
            )
          : bilingual(
              "This tool is installed through the agent itself, with the publisher’s official command. QUV runs nothing and writes no files.",
              "Bu araç ajanın kendisiyle, yayıncının resmî komutuyla kurulur. QUV hiçbir şey çalıştırmaz, dosya yazmaz.",
            )}
      </p>
      {steps.length > 1 ? (
        <div role="radiogroup" aria-label={bilingual("Supported agents", "Desteklenen ajanlar")} className="official-setup-agents">
          {steps.map((entry) => {
            const checked = entry.agent === step.agent;
            const found = detected.some((agent) => agent.id === entry.agent);
            return (
              <label key={entry.agent} className="official-setup-agent" data-state={checked ? "selected" : "ready"}>
                <input type="radio" name={`setup-${item.id}`} checked={checked} onChange={() => setChosen(entry.agent)} />
                <AgentGlyph id={entry.agent} />
                <span>{stepName(entry.agent, entry.name)}</span>
                <small>
                  {found ? bilingual("Detected", "Algılandı") : native ? bilingual("Not detected", "Algılanmadı") : bilingual("Supported", "Destekleniyor")}
                </small>
                {checked ? <Check size={14} strokeWidth={1.5} aria-hidden="true" /> : null}
              </label>
            );
          })}
        </div>
      ) : null}
      <p className="official-setup-label">
        {step.agent === "project"
          ? bilingual("Run in your project folder", "Proje klasöründe çalıştır")
          : bilingual(`Official command for ${stepName(step.agent, step.name)}`, `${stepName(step.agent, step.name)} için resmî komut`)}
      </p>
      <pre ref={command} className="official-setup-command" translate="no">
        <code>{step.command}</code>
      </pre>
      {localizedText(step.note) ? <p className="official-setup-note">{localizedText(step.note)}</p> : null}
      <Button variant="primary" size="lg" block data-state="setup" leading={isCopied ? <Check size={16} strokeWidth={1.5} aria-hidden="true" /> : <Copy size={16} strokeWidth={1.5} aria-hidden="true" />} onClick={() => void copy()}>
        {isCopied
          ? bilingual("Copied", "Kopyalandı")
          : step.command.includes("\n")
            ? bilingual("Copy commands", "Komutları kopyala")
            : bilingual("Copy command", "Komutu kopyala")}
      </Button>
      <p className="official-setup-copy" role="status" aria-live="polite">
        {failed
          ? bilingual("Could not copy. The command is selected; copy it with the keyboard.", "Kopyalanamadı. Komut seçili; klavyeyle kopyala.")
          : isCopied
            ? bilingual("Command copied.", "Komut kopyalandı.")
            : ""}
      </p>
      {unsupported.length ? (
        <p className="official-setup-unsupported">
          {bilingual("Not supported for this tool", "Bu araç için desteklenmiyor")} {unsupported.map((agent) => agent.name).join(", ")}
        </p>
      ) : null}
    </div>
  );
}
