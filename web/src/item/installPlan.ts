import type { Agent, CatalogItem } from "../bridge/types";
import { SKILLS_REGISTRY_HOST } from "../config/site";

export type InstallPlanData = {
  skill: boolean;
  /** Where the files or the connection come from, or empty when the recipe does not say. */
  source: string;
  /** The recipe reaches the agent through an address (rather than a command). */
  endpoint: boolean;
  destinations: { agent: Agent; path: string }[];
  revision: string;
};

/** The folder a skill install writes: the recipe's own folder name, else its slug, else the item's name. */
export function skillFolderName(item: CatalogItem): string {
  return item.install?.folder || item.install?.slug || item.name;
}

function sourceText(item: CatalogItem): string {
  const recipe = item.install!;
  if (recipe.kind === "skill") {
    if (recipe.provider === "clawhub") return `${SKILLS_REGISTRY_HOST}/${recipe.owner ?? ""}/${recipe.slug ?? ""} · SKILL.md`;
    const directory = recipe.directory ?? "";
    return directory && directory !== "." ? `${directory}/SKILL.md` : "SKILL.md";
  }
  const config = recipe.config;
  if (config?.url) return config.url;
  return [config?.command ?? "", ...(config?.args ?? [])].join(" ").trim();
}

/** What an install would read and where it would write, for the targets. */
export function installPlanOf(item: CatalogItem, agents: Agent[], targets: string[]): InstallPlanData | undefined {
  const recipe = item.install;
  if (!recipe) return undefined;
  const skill = recipe.kind === "skill";
  const folder = skillFolderName(item);
  return {
    skill,
    source: sourceText(item),
    endpoint: !!recipe.config?.url,
    destinations: agents
      .filter((agent) => targets.includes(agent.id))
      .map((agent) => ({
        agent,
        path: skill ? `${agent.skills}${agent.skills.includes("\\") ? "\\" : "/"}${folder}` : agent.config,
      })),
    revision: recipe.revision ?? "",
  };
}
