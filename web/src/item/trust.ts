import { bilingual } from "../i18n/language";
import type { CatalogItem } from "../bridge/types";

export type TrustKind = "agent" | "pinned" | "remote" | "local" | "registry" | "catalog" | "unverified";
export type TrustTone = "outline" | "success" | "warning";

/** How an item gets installed, as one badge for cards, the sheet and the detail page. */
export function trustKind(item: CatalogItem): TrustKind {
  const recipe = item.install;
  if (!recipe) {
    if (item.pick?.setup?.length) return "agent";
    return item.id.startsWith("quv-live:") ? "catalog" : "unverified";
  }
  if (recipe.revision) return "pinned";
  // A local server runs a command on this computer: it says so instead of passing for a remote one.
  if (recipe.kind === "mcp") return recipe.config?.type === "stdio" ? "local" : "remote";
  return "registry";
}

export function trustTone(kind: TrustKind): TrustTone {
  if (kind === "pinned") return "success";
  return kind === "unverified" || kind === "local" ? "warning" : "outline";
}

export function trustLabel(kind: TrustKind): string {
  switch (kind) {
    case "agent":
      return bilingual("Official setup", "Resmî kurulum");
    case "pinned":
      return bilingual("Pinned source", "Sabit kaynak");
    case "remote":
      return bilingual("HTTPS recipe", "HTTPS tarifi");
    case "local":
      return bilingual("Local command", "Yerel komut");
    case "registry":
      return bilingual("Registry recipe", "Kayıt defteri tarifi");
    case "catalog":
      return bilingual("QUV catalog", "QUV kataloğu");
    case "unverified":
      return bilingual("Unverified", "Doğrulanmadı");
  }
}

export function trustDetail(kind: TrustKind): string {
  switch (kind) {
    case "agent":
      return bilingual(
        "Installed through the agent with the publisher’s official command. The app runs nothing.",
        "Yayıncının resmî komutuyla ajanın kendisinden kurulur. Uygulama hiçbir şey çalıştırmaz.",
      );
    case "pinned":
      return bilingual("The install recipe points at one exact commit.", "Kurulum tarifi tek bir commit’e sabitlenir.");
    case "remote":
      return bilingual("Adds a remote HTTPS endpoint to the agent config.", "Ajan ayarına uzak bir HTTPS bağlantısı ekler.");
    case "local":
      return bilingual("Adds a command that the agent runs on this computer.", "Ajanın bu bilgisayarda çalıştırdığı bir komut ekler.");
    case "registry":
      return bilingual("The current version is fetched from the registry at install time.", "Güncel sürüm kurulum sırasında kayıt defterinden alınır.");
    case "catalog":
      return bilingual("The install recipe is read from its catalog page when you install.", "Kurulum tarifi, kurarken katalog sayfasından okunur.");
    case "unverified":
      return bilingual("No one-click install recipe has been confirmed. Inspect the source first.", "Tek tıkla kurulum tarifi doğrulanmadı. Önce kaynağı incele.");
  }
}

/** "Skill" for skills, "MCP server" otherwise. */
export function kindLabel(item: CatalogItem): string {
  return item.type === "skill" ? "Skill" : bilingual("MCP server", "MCP sunucusu");
}

/** The "Method" fact: how the install reaches the agent. */
export function methodText(item: CatalogItem): string {
  const recipe = item.install;
  if (!recipe) {
    return item.pick?.setup?.length ? bilingual("Through the agent", "Ajanın kendisiyle") : bilingual("Publisher’s guide", "Yayıncı rehberi");
  }
  if (recipe.kind === "skill") return bilingual("Skill and supporting files", "Skill ve yardımcı dosyalar");
  if (recipe.config?.type === "stdio") return trustLabel("local");
  return bilingual("Remote HTTP connection", "Uzak HTTP bağlantısı");
}
