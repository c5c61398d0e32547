import { bilingual } from "../i18n/language";
import type { CatalogItem } from "../desktop/types";

export type TrustKind = "agent" | "pinned" | "remote" | "local" | "registry" | "catalog" | "unverified";
export type TrustTone = "neutral" | "success" | "warning";

/** How an item gets installed, as one badge for cards, the sheet and the detail page. */
export function trustKind(item: CatalogItem): TrustKind {
  const recipe = item.install;
  if (!recipe) {
    if (item.pick?.setup?.length) return "agent";
    return item.id.startsWith("quv-live:") ? "catalog" : "unverified";
  }
  if (recipe.revision) return "pinned";
  if (recipe.kind === "mcp") return recipe.config?.type === "stdio" ? "local" : "remote";
  return "registry";
}

export function trustTone(kind: TrustKind): TrustTone {
  if (kind === "local" || kind === "unverified") return "warning";
  return kind === "pinned" || kind === "agent" ? "success" : "neutral";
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
      return bilingual("Registry", "Kayıt defteri");
    case "catalog":
      return bilingual("QUV catalog", "QUV kataloğu");
    case "unverified":
      return bilingual("Unverified", "Doğrulanmadı");
  }
}

export function trustDetail(kind: TrustKind): string {
  switch (kind) {
    case "agent":
      return bilingual("Installed through the agent with the publisher’s official command.", "Yayıncının resmî komutuyla ajan üzerinden kurulur.");
    case "pinned":
      return bilingual("The recipe points at one exact commit.", "Tarif tek bir commit’i gösterir.");
    case "remote":
      return bilingual("Adds a remote HTTPS endpoint to the agent config.", "Ajan ayarlarına uzak bir HTTPS uç noktası ekler.");
    case "local":
      return bilingual(
        "Adds a command that the agent runs on this computer.",
        "Ajanın bu bilgisayarda çalıştırdığı bir komut ekler.",
      );
    case "registry":
      return bilingual("The current version is fetched from the registry at install time.", "Güncel sürüm kurulum sırasında kayıt defterinden alınır.");
    case "catalog":
      return bilingual("The install recipe is read from its catalog page when you install.", "Kurulum tarifi kurarken katalog sayfasından okunur.");
    case "unverified":
      return bilingual("No one-click install recipe has been confirmed. Inspect it first.", "Tek tıkla kurulum tarifi doğrulanmadı. Önce incele.");
  }
}
