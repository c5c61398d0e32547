import type { Language, TextPair } from "../i18n/language";

export type TemplateKind = "steps" | "checklist" | "rules";

type Section = { heading: string; lines: string[] };

export const TEMPLATE_KINDS: readonly { kind: TemplateKind; label: TextPair; description: TextPair }[] = [
  {
    kind: "steps",
    label: { en: "Step by step", tr: "Adım adım" },
    description: { en: "A task the agent does in order.", tr: "Ajanın sırayla yaptığı bir iş." },
  },
  {
    kind: "checklist",
    label: { en: "Checklist", tr: "Kontrol listesi" },
    description: { en: "Points the agent checks one by one.", tr: "Ajanın tek tek kontrol ettiği maddeler." },
  },
  {
    kind: "rules",
    label: { en: "Rules to follow", tr: "Uyulacak kurallar" },
    description: { en: "A style or house rules the agent keeps to.", tr: "Ajanın uyduğu bir üslup ya da kurallar." },
  },
];

const FENCE = "```";

const SECTIONS: Record<TemplateKind, Record<Language, Section[]>> = {
  steps: {
    en: [
      { heading: "When to use", lines: ["- When should the agent reach for this skill?"] },
      { heading: "Steps", lines: ["1. First step", "2. Second step"] },
      { heading: "Example", lines: [FENCE, "Input → expected output", FENCE] },
    ],
    tr: [
      { heading: "Ne zaman kullanılır", lines: ["- Ajan bu skill’i hangi durumda açmalı?"] },
      { heading: "Adımlar", lines: ["1. İlk adım", "2. İkinci adım"] },
      { heading: "Örnek", lines: [FENCE, "Girdi → beklenen çıktı", FENCE] },
    ],
  },
  checklist: {
    en: [
      { heading: "When to use", lines: ["- What is the agent checking when it opens this list?"] },
      { heading: "Checklist", lines: ["- [ ] First item: what to look at and when it passes", "- [ ] Second item"] },
      { heading: "How to report", lines: ["For each item: pass / fail and a short reason."] },
    ],
    tr: [
      { heading: "Ne zaman kullanılır", lines: ["- Ajan neyi kontrol ederken bu listeyi açmalı?"] },
      { heading: "Kontrol listesi", lines: ["- [ ] İlk madde: neye bakılır, ne zaman geçer", "- [ ] İkinci madde"] },
      { heading: "Sonucu nasıl bildirir", lines: ["Her madde için: geçti / kaldı ve kısa bir neden."] },
    ],
  },
  rules: {
    en: [
      { heading: "When to use", lines: ["- In which work should the agent keep to these rules?"] },
      { heading: "Rules", lines: ["- Always: …", "- Never: …"] },
      { heading: "Good and bad example", lines: ["Good: …", "Bad: …"] },
    ],
    tr: [
      { heading: "Ne zaman kullanılır", lines: ["- Ajan hangi işte bu kurallara uymalı?"] },
      { heading: "Kurallar", lines: ["- Her zaman: …", "- Asla: …"] },
      { heading: "İyi ve kötü örnek", lines: ["İyi: …", "Kötü: …"] },
    ],
  },
};

export const DEFAULT_HEADING: TextPair = { en: "Your skill", tr: "Skill adın" };

/** An example body in one language, headed by the trimmed title or the default heading. */
export function templateBody(kind: TemplateKind, language: Language, title: string): string {
  const heading = title.trim() || DEFAULT_HEADING[language];
  const sections = SECTIONS[kind][language].map((section) => [`## ${section.heading}`, "", ...section.lines].join("\n"));
  return `${[`# ${heading}`, ...sections].join("\n\n")}\n`;
}

/** Whether a body is still one of the examples, built with the given title or an empty one, in either language. */
export function isExampleBody(body: string, title: string): boolean {
  const text = body.replace(/\r\n/g, "\n").trim();
  for (const kind of ["steps", "checklist", "rules"] as const)
    for (const language of ["en", "tr"] as const)
      for (const heading of [title, ""])
        if (templateBody(kind, language, heading).trim() === text) return true;
  return false;
}
