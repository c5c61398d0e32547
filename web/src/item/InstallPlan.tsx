import { ChevronDown, Files, Folder, GitCommitHorizontal, Plug } from "lucide-react";
import { bilingual, useLanguage } from "../i18n/language";
import type { Agent, CatalogItem } from "../bridge/types";
import { installPlanOf } from "./installPlan";

/** The "Install plan" disclosure: what the install reads and where it writes. */
export function InstallPlan({ item, agents, targets, native, open = false }: { item: CatalogItem; agents: Agent[]; targets: string[]; native: boolean; open?: boolean }) {
  useLanguage();
  const plan = installPlanOf(item, agents, targets);
  if (!plan) return null;
  const Icon = plan.skill ? Files : Plug;
  return (
    <details className="install-plan" open={open}>
      <summary>
        <Icon size={16} strokeWidth={1.5} aria-hidden="true" />
        <span className="install-plan-title">{bilingual("Install plan", "Kurulum planı")}</span>
        <span className="install-plan-subtitle">
          {plan.skill ? bilingual("Files and destination folders", "Dosyalar ve hedef klasörler") : bilingual("Connection and config files", "Bağlantı ve ayar dosyaları")}
        </span>
        <ChevronDown size={14} strokeWidth={1.5} aria-hidden="true" />
      </summary>
      <dl>
        <div>
          <dt>
            {plan.skill
              ? bilingual("Source file", "Kaynak dosya")
              : plan.endpoint
                ? bilingual("MCP endpoint", "MCP adresi")
                : bilingual("Command the agent runs", "Ajanın çalıştıracağı komut")}
          </dt>
          <dd>{plan.source ? <code>{plan.source}</code> : bilingual("See the source", "Kaynakta belirtilir")}</dd>
        </div>
        {plan.revision ? (
          <div>
            <dt>{bilingual("Pinned revision", "Sabit sürüm")}</dt>
            <dd title={plan.revision}>
              <GitCommitHorizontal size={14} strokeWidth={1.5} aria-hidden="true" /> <code>{plan.revision}</code>
            </dd>
          </div>
        ) : null}
        <div>
          <dt>{bilingual("Written to", "Yazılacak yer")}</dt>
          <dd>
            {!native ? (
              bilingual("Local folders are shown in the desktop app.", "Yerel klasörler masaüstü uygulamasında gösterilir.")
            ) : plan.destinations.length ? (
              <ul className="install-plan-destinations">
                {plan.destinations.map(({ agent, path }) => (
                  <li key={agent.id}>
                    <Folder size={14} strokeWidth={1.5} aria-hidden="true" /> <span>{agent.name}</span> <code>{path}</code>
                  </li>
                ))}
              </ul>
            ) : (
              bilingual("Choose an agent under Install to.", "“Kurulacak ajanlar” altından bir ajan seç.")
            )}
          </dd>
        </div>
      </dl>
      <p className="install-plan-foot">
        {plan.skill
          ? bilingual("Downloads SKILL.md and the supporting files in its folder.", "SKILL.md ve klasöründeki yardımcı dosyalar indirilir.")
          : bilingual("Your configuration is backed up before it changes.", "Ayarların değişmeden önce yedeklenir.")}
      </p>
    </details>
  );
}
