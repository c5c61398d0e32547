import { agentName } from "../desktop/agents";
import type { ReportSetup } from "../desktop/commands";
import { bilingual } from "../i18n/language";
import type { AgentHealth } from "./healthStore";

export const REPORT_SKILL_TEXT = (): string =>
  bilingual(
    "Adds a small skill, quv-report, to each of your agents. After every task the agent writes one line on this computer: the outcome, a 1–5 self-rating and counts such as turns, tool calls and tokens. Never prompts, code or file paths. Turning reports off removes the skill again.",
    "Her ajanına küçük bir skill, quv-report ekler. Her görevden sonra ajan bu bilgisayara tek satır yazar: sonuç, 1–5 arası öz değerlendirme ve tur, araç çağrısı ve token gibi sayılar. İstem, kod ya da dosya yolu asla yazılmaz. Raporları kapatınca skill yeniden kaldırılır.",
  );

/** Problems of one agent: records not "ok", an unreadable configuration and a read-only skills folder. */
export function issueCount(agent: AgentHealth): number {
  return agent.records.filter((record) => record.status !== "ok").length + (agent.configStatus === "invalid" ? 1 : 0) + (agent.skillsDirWritable === false ? 1 : 0);
}

/** A path for display: forward slashes, and everything before the first dot folder as "~/". */
export function shortPath(path: string): string {
  const slashed = path.replace(/\\/g, "/");
  const parts = slashed.split("/");
  const dot = parts.findIndex((part) => part.startsWith("."));
  return dot < 0 ? slashed : `~/${parts.slice(dot).join("/")}`;
}

/** Names without a leading "k:", "p:" or "u:". */
export function skillKey(key: string): string {
  return key.replace(/^[kpu]:/, "");
}

type SetupAgent = ReportSetup["agents"][number];

export function sharedNames(setup: ReportSetup, agent: SetupAgent): string {
  return agent.sharedWith.map((id) => setup.agents.find((entry) => entry.agentId === id)?.name || agentName(id)).join(", ");
}

export function agentStateLine(setup: ReportSetup, agent: SetupAgent): string {
  const names = sharedNames(setup, agent);
  if (agent.state === "foreign") return bilingual("Another skill already uses the name quv-report here. QUV leaves it alone.", "Burada quv-report adını başka bir skill kullanıyor. QUV ona dokunmaz.");
  if (agent.enabled && agent.state === "missing") return bilingual("Not in place yet. QUV adds it again when the app starts.", "Henüz yerinde değil. QUV uygulama açılınca yeniden ekler.");
  if (agent.enabled && agent.sharedWith.length > 0) return bilingual(`Shared with ${names}`, `${names} ile paylaşılıyor`);
  if (agent.enabled) return bilingual("Its own copy", "Kendi kopyası");
  if (agent.state === "current" && agent.sharedWith.length > 0)
    return bilingual(`Still reads the copy it shares with ${names}. Its reports are ignored.`, `${names} ile paylaştığı kopyayı hâlâ okuyor. Raporları yok sayılır.`);
  return bilingual("No report skill. Its reports are not collected.", "Rapor skill’i yok. Raporları toplanmaz.");
}

export function agentStateBadge(agent: SetupAgent): { text: string; tone: "danger" | "success" | "warning" | "neutral" } {
  if (agent.state === "foreign") return { text: bilingual("Not ours", "Bizim değil"), tone: "danger" };
  if (!agent.enabled) return { text: bilingual("Off", "Kapalı"), tone: "neutral" };
  if (agent.state === "current") return { text: bilingual("On", "Açık"), tone: "success" };
  if (agent.state === "outdated") return { text: bilingual("Outdated", "Eski"), tone: "warning" };
  return { text: bilingual("Missing", "Eksik"), tone: "neutral" };
}

/** The answer's per-agent errors as one line each; an empty list when none failed. */
export function agentErrors(setup: ReportSetup, only?: string): string[] {
  return setup.agents.filter((agent) => agent.error && (only === undefined || agent.agentId === only)).map((agent) => (only === undefined ? `${agent.name}: ${agent.error}` : String(agent.error)));
}
