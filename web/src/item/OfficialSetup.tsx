import { useEffect, useRef, useState } from "react";
import { Check, Copy } from "lucide-react";
import { bilingual, useLanguage } from "../i18n/language";
import type { Agent, CatalogItem, SetupStep } from "../bridge/types";
import { chooseSetupStep, type PlacedStep } from "../lib/setupStep";
import { localizedText } from "../picks/picks";
import { Button } from "../ui/Button";
import { AgentGlyph } from "./AgentGlyph";

const COPIED_MS = 1600;

/** A staff pick's official setup commands for one agent, each with a copy button. */
export function OfficialSetup({ item, agents, native, preferred, initialAgent }: { item: CatalogItem; agents: Agent[]; native: boolean; preferred: string[]; initialAgent?: string }) {
  useLanguage();
  const [chosen, setChosen] = useState<string | undefined>(initialAgent);
  const [copied, setCopied] = useState("");
  const [failed, setFailed] = useState(false);
  const commands = useRef(new Map<number, HTMLPreElement>());
  const timer = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(timer.current), []);
  const { step, shown, choices, detected, unsupported, library } = chooseSetupStep(item, agents, native, chosen, preferred);
  if (!step) return null;
  const stepName = (agentId: string, own: string) =>
    agents.find((agent) => agent.id === agentId)?.name || (agentId === "project" ? bilingual("Your project", "Projen") : own);

  const copy = async ({ step: entry, position }: PlacedStep) => {
    const key = copyKey(entry, position);
    try {
      await navigator.clipboard.writeText(entry.command);
      setFailed(false);
      setCopied(key);
      window.clearTimeout(timer.current);
      timer.current = window.setTimeout(() => setCopied(""), COPIED_MS);
    } catch {
      const selection = window.getSelection();
      const text = commands.current.get(position);
      if (text && selection) {
        const range = document.createRange();
        range.selectNodeContents(text);
        selection.removeAllRanges();
        selection.addRange(range);
      }
      setCopied("");
      setFailed(true);
    }
  };

  const several = shown.length > 1;
  const anyCopied = shown.some(({ step: entry, position }) => copied === copyKey(entry, position));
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
      {choices.length > 1 ? (
        <div role="radiogroup" aria-label={bilingual("Supported agents", "Desteklenen ajanlar")} className="official-setup-agents">
          {choices.map((entry) => {
            const checked = entry.agent === step.agent;
            const found = detected.some((agent) => agent.id === entry.agent);
            const name = stepName(entry.agent, entry.name);
            const state = found ? bilingual("Detected", "Algılandı") : native ? bilingual("Not detected", "Algılanmadı") : bilingual("Supported", "Destekleniyor");
            return (
              <label key={entry.agent} className="official-setup-agent" data-state={checked ? "selected" : "ready"}>
                <input type="radio" name={`setup-${item.id}`} checked={checked} aria-label={`${name}, ${state}`} onChange={() => setChosen(entry.agent)} />
                <AgentGlyph id={entry.agent} />
                <span className="official-setup-agent-name">{name}</span>
                <small aria-hidden="true">{state}</small>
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
      <ol className="official-setup-steps" data-several={several || undefined}>
        {shown.map((placed, index) => {
          const { step: entry, position } = placed;
          const isCopied = copied === copyKey(entry, position);
          const buttonText = isCopied
            ? bilingual("Copied", "Kopyalandı")
            : entry.command.includes("\n")
              ? bilingual("Copy commands", "Komutları kopyala")
              : bilingual("Copy command", "Komutu kopyala");
          return (
            <li key={position} className="official-setup-step">
              {several ? <p className="official-setup-step-number">{bilingual(`Step ${index + 1} of ${shown.length}`, `Adım ${index + 1} / ${shown.length}`)}</p> : null}
              <pre
                ref={(node) => {
                  if (node) commands.current.set(position, node);
                  else commands.current.delete(position);
                }}
                className="official-setup-command"
                translate="no"
              >
                <code>{entry.command}</code>
              </pre>
              {localizedText(entry.note) ? <p className="official-setup-note">{localizedText(entry.note)}</p> : null}
              <Button
                variant={index === 0 ? "primary" : "secondary"}
                size={several ? "md" : "lg"}
                block
                data-state="setup"
                aria-label={several ? bilingual(`${buttonText}, step ${index + 1}`, `${buttonText}, adım ${index + 1}`) : undefined}
                leading={isCopied ? <Check size={16} strokeWidth={1.5} aria-hidden="true" /> : <Copy size={16} strokeWidth={1.5} aria-hidden="true" />}
                onClick={() => void copy(placed)}
              >
                {buttonText}
              </Button>
            </li>
          );
        })}
      </ol>
      <p className="official-setup-copy" role="status" aria-live="polite">
        {failed
          ? bilingual("Could not copy. The command is selected; copy it with the keyboard.", "Kopyalanamadı. Komut seçili; klavyeyle kopyala.")
          : anyCopied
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

/** A copy is marked by the step's place and command, so two steps of one agent never share the mark. */
function copyKey(step: SetupStep, position: number): string {
  return `${position}:${step.command}`;
}
