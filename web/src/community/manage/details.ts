import { KNOWN_AGENT_IDS } from "../../desktop/agents";
import { isDraftCategory } from "../../developer/categories";
import { bilingual, pick, type TextPair } from "../../i18n/language";
import { cleanText, utf16Length } from "../../lib/cleanText";

export type Visibility = "acik" | "onayli" | "gizli";

export const SLOW_MODES: readonly number[] = [0, 10, 30, 60, 300];

/** The values of the details form. */
export type DetailsValues = {
  name: string;
  about: string;
  rules: string;
  category: string;
  agents: string[];
  visibility: string;
  slow: number;
};

/** What the form sends: the changed fields only; a null category clears it. */
export type DetailsChange = Partial<Omit<DetailsValues, "category">> & { category?: string | null };

type CommunityDetails = {
  name?: string | null;
  about?: string | null;
  rules?: string | null;
  category?: string | null;
  agents?: string[] | null;
  visibility?: string | null;
  slow?: number | null;
};

export function detailsFrom(community: CommunityDetails): DetailsValues {
  return {
    name: community.name ?? "",
    about: community.about ?? "",
    rules: community.rules ?? "",
    category: community.category ?? "",
    agents: [...(community.agents ?? [])],
    visibility: community.visibility ?? "acik",
    slow: community.slow ?? 0,
  };
}

/** A name with its white space runs made one space, then cleaned. */
export function cleanName(name: string): string {
  return cleanText(name.replace(/\s+/gu, " "));
}

export type DetailsField = keyof DetailsValues;

const REQUIRED: TextPair = { en: "This field is required.", tr: "Bu alan gerekli." };
const NOT_ACCEPTED: TextPair = { en: "This value is not accepted.", tr: "Bu değer kabul edilmiyor." };

const atLeast = (min: number) => bilingual(`At least ${min} characters.`, `En az ${min} karakter.`);
const atMost = (max: number) => bilingual(`At most ${max} characters.`, `En fazla ${max} karakter.`);

/** The messages of the fields that break a rule, on the cleaned values. */
export function detailsProblems(values: DetailsValues): Partial<Record<DetailsField, string>> {
  const problems: Partial<Record<DetailsField, string>> = {};
  const name = utf16Length(cleanName(values.name));
  if (name === 0) problems.name = pick(REQUIRED);
  else if (name < 3) problems.name = atLeast(3);
  else if (name > 60) problems.name = atMost(60);
  if (utf16Length(cleanText(values.about)) > 500) problems.about = atMost(500);
  if (utf16Length(cleanText(values.rules)) > 2000) problems.rules = atMost(2000);
  const agents = values.agents;
  if (agents.length > 6) problems.agents = bilingual("At most 6 agents.", "En fazla 6 ajan.");
  else if (new Set(agents).size !== agents.length || agents.some((agent) => !KNOWN_AGENT_IDS.includes(agent)))
    problems.agents = pick(NOT_ACCEPTED);
  if (values.category !== "" && !isDraftCategory(values.category)) problems.category = pick(NOT_ACCEPTED);
  if (!["acik", "onayli", "gizli"].includes(values.visibility)) problems.visibility = pick(NOT_ACCEPTED);
  if (!SLOW_MODES.includes(values.slow)) problems.slow = pick(NOT_ACCEPTED);
  return problems;
}

/**
 * The fields that differ from the start values, cleaned. Name, visibility and slow mode belong to
 * the owner and are never sent by anyone else.
 */
export function detailsChange(start: DetailsValues, values: DetailsValues, owner: boolean): DetailsChange {
  const change: DetailsChange = {};
  if (owner && cleanName(values.name) !== cleanName(start.name)) change.name = cleanName(values.name);
  if (cleanText(values.about) !== cleanText(start.about)) change.about = cleanText(values.about);
  if (cleanText(values.rules) !== cleanText(start.rules)) change.rules = cleanText(values.rules);
  if (values.category !== start.category) change.category = values.category === "" ? null : values.category;
  if (values.agents.join(",") !== start.agents.join(",")) change.agents = [...values.agents];
  if (owner && values.visibility !== start.visibility) change.visibility = values.visibility;
  if (owner && values.slow !== start.slow) change.slow = values.slow;
  return change;
}

const VISIBILITY_NOTICES: { test: (from: string, to: string) => boolean; text: TextPair }[] = [
  {
    test: (_from, to) => to === "gizli",
    text: {
      en: "The community leaves the directory. Only members and invited people will see it.",
      tr: "Topluluk dizinden çıkar. Yalnız üyeler ve davetliler görür.",
    },
  },
  {
    test: (_from, to) => to === "onayli",
    text: { en: "New people will need a moderator’s approval to join.", tr: "Yeni gelenler katılmak için moderatör onayı bekler." },
  },
  {
    test: (from, to) => from === "gizli" && to === "acik",
    text: { en: "The community appears in the directory and anyone can join.", tr: "Topluluk dizinde görünür ve herkes katılabilir." },
  },
  {
    test: (from, to) => from === "onayli" && to === "acik",
    text: {
      en: "Anyone can join without approval. Pending requests stay until you handle them.",
      tr: "Herkes onaysız katılabilir. Bekleyen istekler sen karar verene kadar kalır.",
    },
  },
];

/** What a change of visibility does, when it changes. */
export function visibilityNotice(from: string, to: string): string | null {
  if (from === to) return null;
  const notice = VISIBILITY_NOTICES.find((entry) => entry.test(from, to));
  return notice ? pick(notice.text) : null;
}
