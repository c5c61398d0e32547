import { pick, type TextPair } from "../i18n/language";

type SecretForm = { label: TextPair; pattern: RegExp };

const FORMS: readonly SecretForm[] = [
  {
    label: { en: "Private key", tr: "Özel anahtar" },
    pattern: /-----BEGIN (?:(?:RSA|EC|OPENSSH|DSA|PGP) )?PRIVATE KEY(?: BLOCK)?-----/,
  },
  { label: { en: "AWS access key", tr: "AWS erişim anahtarı" }, pattern: /\b(?:AKIA|ASIA)[A-Z0-9]{16}\b/ },
  {
    label: { en: "GitHub token", tr: "GitHub belirteci" },
    pattern: /\b(?:gh[pousr]_[A-Za-z0-9]{36}\b|github_pat_[A-Za-z0-9_]{60,})/,
  },
  {
    label: { en: "AI API key", tr: "Yapay zekâ API anahtarı" },
    pattern: /\bsk-(?:ant-(?:api\d\d-)?|proj-|svcacct-|admin-|or-v1-)?[A-Za-z0-9_-]{32,}/,
  },
  { label: { en: "Slack token", tr: "Slack belirteci" }, pattern: /\bxox[abpr]-[A-Za-z0-9-]{20,}/ },
  {
    label: { en: "Invisible direction or tag character", tr: "Görünmez yön ya da etiket karakteri" },
    pattern: /[\u202A-\u202E\u2066-\u2069\u{E0000}-\u{E007F}]/u,
  },
];

export type SecretFinding = { path: string; text: string };

/** Everything in the files that looks like a secret, one finding per form and file, SKILL.md first. */
export function scanSecrets(files: readonly { path: string; content: string }[]): SecretFinding[] {
  const findings: SecretFinding[] = [];
  for (const file of files)
    for (const form of FORMS)
      if (form.pattern.test(file.content)) findings.push({ path: file.path, text: `${pick(form.label)} · ${file.path || "?"}` });
  return findings;
}
