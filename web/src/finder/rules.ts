import { bilingual } from "../i18n/language";
import { SITE_URL } from "../config/site";
import type { FinderAgent, MatchedNeed, Suggestion, Term, TermType } from "../desktop/finderCommands";

/** The option that scans the project's files instead of asking an agent. */
export const LOCAL = "local";
export const MAX_TERMS = 5;
export const MAX_TERM_LENGTH = 40;
export const STORED_AGENT_KEY = "quv.desktop.find-agent";
export const EMPTY_TERM: Term = { q: "", type: "any" };

export function typeLabel(type: string): string {
  if (type === "skill") return "Skill";
  if (type === "mcp") return "MCP";
  return bilingual("Any type", "Her tür");
}

export function readStoredAgent(): string {
  try {
    return window.localStorage.getItem(STORED_AGENT_KEY) ?? "";
  } catch {
    return "";
  }
}

export function storeAgent(id: string): void {
  try {
    window.localStorage.setItem(STORED_AGENT_KEY, id);
  } catch {
    // The next opening falls back to the target agent.
  }
}

/**
 * The option chosen on opening: the preferred agent (stored, else the install target) when it is
 * ready; with no preference the first ready agent; otherwise the project scan.
 */
export function openingChoice(agents: FinderAgent[], stored: string, target: string | undefined): string {
  const preferred = stored || target || "";
  const ready = agents.filter((agent) => agent.ready);
  if (!preferred) return ready[0]?.id ?? LOCAL;
  return ready.some((agent) => agent.id === preferred) ? preferred : LOCAL;
}

export function agentLabel(agent: FinderAgent): string {
  if (!agent.installed) return `${agent.name}${bilingual(" · CLI missing", " · CLI bulunamadı")}`;
  if (!agent.ready) return `${agent.name}${bilingual(" · Headless mode unavailable", " · Arayüzsüz mod yok")}`;
  return agent.name;
}

/** Whether the access arguments hold `flag`, followed by `value` when one is given. */
function passes(access: string[], flag: string, value?: string): boolean {
  const at = access.indexOf(flag);
  return at >= 0 && (value === undefined || access[at + 1] === value);
}

/** The limits an agent's own command-line options set, in words; the options themselves are named only as a fallback. */
function accessSentences(access: string[]): string[] {
  const said: string[] = [];
  if (passes(access, "--permission-mode", "dontAsk"))
    said.push(
      bilingual(
        "It may only read and search the project’s files; it cannot edit files, run commands or use MCP servers, and asks you nothing.",
        "Yalnız proje dosyalarını okuyup arayabilir; dosya düzenleyemez, komut çalıştıramaz, MCP sunucularını kullanamaz ve sana bir şey sormaz.",
      ),
    );
  if (passes(access, "--sandbox", "read-only"))
    said.push(bilingual("It runs in a read-only sandbox: it reads the project but cannot change any file.", "Salt okunur bir korumalı alanda çalışır: projeyi okur ama hiçbir dosyayı değiştiremez."));
  if (passes(access, "--approval-mode", "plan") || passes(access, "--plan"))
    said.push(bilingual("It works in plan mode: it reads and plans but changes nothing.", "Plan modunda çalışır: okur ve plan yapar ama hiçbir şeyi değiştirmez."));
  if (passes(access, "--mode", "ask"))
    said.push(bilingual("It works in ask mode: it reads and answers but changes no file.", "Soru modunda çalışır: okur ve yanıtlar ama hiçbir dosyayı değiştirmez."));
  if (passes(access, "--auto-approve", "false")) said.push(bilingual("Nothing it does is approved on its own.", "Yaptığı hiçbir adım kendiliğinden onaylanmaz."));
  if (passes(access, "--sandbox") && !passes(access, "--sandbox", "read-only")) said.push(bilingual("It runs inside its sandbox.", "Kendi korumalı alanında çalışır."));
  return said;
}

/** What a run of the agent may do, told in words beside it before it is asked, whether or not its tool is here. */
export function accessText(agent: FinderAgent): string {
  if (agent.access === null)
    return bilingual(
      "QUV never starts this agent: the finder cannot ask it, so it neither reads nor changes anything.",
      "QUV bu ajanı hiç başlatmaz: bulucu ona soru soramaz, bu yüzden hiçbir şeyi okumaz ya da değiştirmez.",
    );
  if (!agent.access.length)
    return bilingual(
      "QUV passes it no permission option: a run may do whatever the agent’s own settings allow.",
      "QUV ona hiçbir izin seçeneği vermez: bir çalışma, ajanın kendi ayarlarının izin verdiği her şeyi yapabilir.",
    );
  const said = accessSentences(agent.access);
  return said.length ? said.join(" ") : bilingual(`It runs with these limits: ${agent.access.join(" ")}`, `Şu sınırlarla çalışır: ${agent.access.join(" ")}`);
}

/** A project's own configuration loads with any agent's tool, so every agent is named in the warning. */
export function projectWarning(name: string): string {
  return bilingual(
    `${name} can start the project’s hooks and MCP servers. Choose a project you trust.`,
    `${name} projenin hook’larını ve MCP sunucularını başlatabilir. Güvendiğin bir proje seç.`,
  );
}

/** The refusal of a term; none when it may be added (or replace the one at `editing`). */
export function termProblem(q: string, terms: Term[], editing: number | null): "invalid" | null {
  if ([...q].length < 2 || [...q].length > MAX_TERM_LENGTH) return "invalid";
  if (!/[\p{L}\p{N}]/u.test(q)) return "invalid";
  if (/[\\/@:;=]/.test(q)) return "invalid";
  const lower = q.toLowerCase();
  if (terms.some((term, index) => index !== editing && term.q.toLowerCase() === lower)) return "invalid";
  return null;
}

/** The result's needs with the reasons of the terms that were sent: by position when the counts agree, else by phrase. */
export function withWhys(needs: MatchedNeed[], sent: Term[]): MatchedNeed[] {
  return needs.map((need, index) => {
    const term = needs.length === sent.length ? sent[index] : sent.find((candidate) => candidate.q.toLowerCase() === need.q.toLowerCase());
    return term?.why ? { ...need, why: term.why } : need;
  });
}

export function asTermType(type: string): TermType {
  return type === "skill" || type === "mcp" ? type : "any";
}

/** The site page of a suggestion. */
export function siteLink(suggestion: Suggestion): string {
  const path =
    suggestion.source === "product" ? "product" : suggestion.source === "quv" ? "skill" : `k/${encodeURIComponent(suggestion.slug ?? "")}`;
  const query = suggestion.source ? `?id=${encodeURIComponent(suggestion.id ?? "")}` : "";
  return `${SITE_URL}/${path}${query}`;
}

export type InstallAction = "installed" | "view" | "how" | "install";

export type InstallFacts = {
  /** The install agent the results go to, when one is detected. */
  destination: string | undefined;
  installedOn: (itemId: string, agentId: string) => boolean;
  hasJob: (itemId: string, agentId: string) => boolean;
};

/** Whether an item is set up through the agent's own command rather than by the app. */
export function isOfficialSetup(suggestion: Suggestion): boolean {
  return !!suggestion.item && !suggestion.item.install && !!suggestion.item.pick?.setup?.length;
}

/** The install button of a suggestion, or none: paid tools and products never offer one. */
export function installAction(suggestion: Suggestion, facts: InstallFacts): InstallAction | null {
  const { item } = suggestion;
  if (suggestion.price != null || suggestion.source === "product" || !item) return null;
  const official = isOfficialSetup(suggestion);
  const installable = !!facts.destination && (Array.isArray(suggestion.setup) || !!item.install);
  if (!official && !installable) return null;
  if (facts.destination && facts.installedOn(item.id, facts.destination)) return "installed";
  if (facts.destination && facts.hasJob(item.id, facts.destination)) return "view";
  return official ? "how" : "install";
}

/**
 * Results that would offer an Install button with an install destination but have none: the panel then says how
 * to get the buttons. Installed or queued items count too, as no destination can tell them apart.
 */
export function wantsDestination(suggestions: Suggestion[], destination: string | undefined): boolean {
  const any: InstallFacts = { destination: "any", installedOn: () => false, hasJob: () => false };
  return !destination && suggestions.some((suggestion) => installAction(suggestion, any) === "install");
}

export function installActionText(action: InstallAction): string {
  switch (action) {
    case "installed":
      return bilingual("Installed", "Kurulu");
    case "view":
      return bilingual("View install", "Kurulumu gör");
    case "how":
      return bilingual("How to install", "Nasıl kurulur");
    case "install":
      return bilingual("Install", "Kur");
  }
}

/** The text of an inspection notice; none for the agent's own answer or an unknown word. */
export function noticeText(notice: string | null): string {
  switch (notice) {
    case "scan":
      return bilingual("Suggestions came from known dependencies in your project files.", "Öneriler, proje dosyalarındaki bilinen bağımlılıklardan geldi.");
    case "missing":
      return bilingual("The agent command is unavailable. Scanned the project files instead.", "Ajan komutu bulunamadı. Proje dosyaları tarandı.");
    case "unsupported":
      return bilingual("The agent is missing required command options. Scanned the project files instead.", "Ajanın gerekli komut seçenekleri eksik. Proje dosyaları tarandı.");
    case "invalid":
      return bilingual("The agent reply could not be read. Scanned the project files instead.", "Ajanın yanıtı okunamadı. Proje dosyaları tarandı.");
    case "empty":
      return bilingual("No tool suggested for this work.", "Ajan bu iş için araç önermedi.");
    case "timeout":
      return bilingual("The agent did not answer.", "Ajan yanıt vermedi.");
    case "auth":
      return bilingual("The agent needs sign-in or an active subscription.", "Ajan oturum açmanı veya etkin bir abonelik gerektiriyor.");
    case "resume":
      return bilingual("This agent could not resume its last session.", "Bu ajan son oturumu sürdüremedi.");
    case "project":
      return bilingual("Could not read the project folder. Choose it again.", "Proje klasörü okunamadı. Yeniden seç.");
    case "failed":
      return bilingual("The agent could not finish its request.", "Ajan isteği tamamlayamadı.");
    default:
      return "";
  }
}

/** Notices after which the review step offers a scan of the same folder. */
export function offersScan(notice: string | null): boolean {
  return notice === "auth" || notice === "timeout" || notice === "empty" || notice === "failed" || notice === "resume";
}

/** The text of a problem; other lookup statuses show none. */
export function problemText(problem: string | null): string {
  switch (problem) {
    case "unavailable":
      return bilingual("The catalog is temporarily unavailable. Your search terms were kept.", "Kataloğa geçici olarak ulaşılamıyor. Arama terimlerin korundu.");
    case "rate":
      return bilingual("The catalog is still rate limited. Try back later.", "Katalog hâlâ istek sınırında. Daha sonra tekrar dene.");
    case "invalid":
      return bilingual("Use distinct search terms of 2–40 characters, such as “stripe payments”.", "“stripe payments” gibi 2–40 karakterlik farklı arama terimleri kullan.");
    case "folder":
      return bilingual("Could not open the folder picker.", "Klasör seçici açılamadı.");
    case "open":
      return bilingual("Could not open the page in your browser.", "Sayfa tarayıcında açılamadı.");
    default:
      return "";
  }
}

export function retryText(seconds: number): string {
  return bilingual(`The catalog is rate limited. Retrying in ${seconds}s.`, `Katalog istek sınırında. ${seconds} sn içinde tekrar denenecek.`);
}
