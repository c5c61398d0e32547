import { bilingual } from "../i18n/language";
import type { ResolvedCart } from "./model";
import { unreadableSettingsText } from "./settingsFile";

/** The cart's readiness line and its tone, the first that applies. */
export function readiness(cart: ResolvedCart, inHost: boolean, detectedCount: number): { tone: "muted" | "warn" | "ready"; text: string } {
  if (!inHost) return { tone: "muted", text: bilingual("Installs run in the desktop app.", "Kurulum masaüstü uygulamasında yapılır.") };
  if (detectedCount === 0) return { tone: "warn", text: bilingual("Connect an agent to install.", "Kurulum için bir ajan bağla.") };
  if (cart.rows.some((row) => row.state === "unavailable"))
    return { tone: "warn", text: bilingual("An agent is no longer detected. Update the selection.", "Bir hedef ajan artık algılanmıyor. Seçimi güncelle.") };
  if (cart.rows.some((row) => row.state === "unreadable")) return { tone: "warn", text: unreadableSettingsText() };
  const homeless = cart.rows.filter((row) => row.state === "choose").length;
  if (homeless > 0)
    return {
      tone: "warn",
      text: homeless === 1 ? bilingual("1 tool has no destination.", "1 aracın hedefi yok.") : bilingual(`${homeless} tools have no destination.`, `${homeless} aracın hedefi yok.`),
    };
  if (cart.requests.length > 0) {
    const n = cart.requests.length;
    const m = new Set(cart.requests.map((request) => request.agentId)).size;
    return {
      tone: "ready",
      text: bilingual(`${n} ${n === 1 ? "install" : "installs"} · ${m} ${m === 1 ? "agent" : "agents"}`, `${n} kurulum · ${m} ajan`),
    };
  }
  return { tone: "muted", text: bilingual("Already installed or queued for these agents.", "Bu ajanlarda zaten kurulu veya sırada.") };
}

export function submitText(cart: ResolvedCart): string {
  const n = cart.requests.length ? new Set(cart.requests.map((request) => request.item.id)).size : cart.rows.length;
  return n === 1 ? bilingual("Install 1 tool", "1 aracı kur") : bilingual(`Install ${n} tools`, `${n} aracı kur`);
}
