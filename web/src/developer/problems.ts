import { countLabel } from "../i18n/format";
import { bilingual } from "../i18n/language";
import { GITHUB_HOST, SITE_HOST } from "../config/site";
import { codeText, errorText, retryMinutes, type SiteError } from "../site/errors";
import { checkDraft, type Checks } from "./checks";
import { isPaid, type Draft } from "./draft";
import { formatSize, LIMITS, slugMessage } from "./rules";
import { bodyOf } from "./skillFile";
import { isExampleBody } from "./templates";

export type ProblemField = "title" | "slug" | "summary" | "category" | "agents" | "tags" | "skill" | "raw" | "files" | "price" | "repo" | "note";

export type Problem = { id: string; step: 1 | 2 | 3; field: ProblemField; message: string; advanced: boolean };

/** The step that holds a draft's repository field. */
export function repoStep(draft: Draft): 2 | 3 {
  return draft.source === "github" ? 2 : 3;
}

const problem = (id: string, step: Problem["step"], field: ProblemField, message: string, advanced = false): Problem => ({
  id,
  step,
  field,
  message,
  advanced,
});

function lengthProblem(field: "title" | "summary", length: number): Problem | null {
  const title = field === "title";
  const [min, max] = title ? [LIMITS.titleMin, LIMITS.titleMax] : [LIMITS.summaryMin, LIMITS.summaryMax];
  if (length === 0)
    return problem(field, 1, field, title ? bilingual("Give your skill a name.", "Skill’ine bir ad ver.") : bilingual("Say what it does in one sentence.", "Ne yaptığını tek cümleyle anlat."));
  if (length < min)
    return problem(
      field,
      1,
      field,
      title
        ? bilingual(`Make the name at least ${min} characters long.`, `Ad en az ${min} karakter olmalı.`)
        : bilingual(`Add a little more to the description (at least ${min} characters).`, `Açıklamayı biraz uzat (en az ${min} karakter).`),
    );
  if (length > max)
    return problem(
      field,
      1,
      field,
      title
        ? bilingual(`Shorten the name to ${max} characters or fewer (it has ${length}).`, `Adı en fazla ${max} karaktere indir (şu an ${length}).`)
        : bilingual(`Shorten the description to ${max} characters or fewer (it has ${length}).`, `Açıklamayı en fazla ${max} karaktere indir (şu an ${length}).`),
    );
  return null;
}

function filesMessage(checks: Checks): string {
  const fault = checks.filesFault;
  switch (fault?.kind) {
    case "bad-path":
      return fault.path === ""
        ? bilingual("One of your files has no name.", "Dosyalarından birinin adı yok.")
        : bilingual(
            `The file name “${fault.path}” can’t be used. Use letters, numbers, dots, dashes and “/” for folders.`,
            `“${fault.path}” dosya adı kullanılamaz. Harf, rakam, nokta, tire ve klasör için “/” kullan.`,
          );
    case "twice":
      return bilingual(`Two files are called “${fault.path}”. Rename one of them.`, `İki dosyanın adı “${fault.path}”. Birini yeniden adlandır.`);
    case "too-big":
      return bilingual(
        `“${fault.path}” is larger than 100 KB. Shorten it or split it into two files.`,
        `“${fault.path}” 100 KB’tan büyük. Kısalt ya da iki dosyaya böl.`,
      );
    case "too-many": {
      const count = countLabel(fault.over, ["file", "files"], "dosya");
      return bilingual(`A skill can have up to ${LIMITS.filesMax} files. Remove ${count}.`, `Bir skill’de en fazla ${LIMITS.filesMax} dosya olabilir. ${count} kaldır.`);
    }
    default:
      return bilingual(
        `All files together must stay under 400 KB (now ${formatSize(checks.totalBytes)}).`,
        `Dosyaların toplamı 400 KB’ın altında kalmalı (şu an ${formatSize(checks.totalBytes)}).`,
      );
  }
}

/** What keeps a draft from being published, in step order. */
export function draftProblems(draft: Draft, checks: Checks = checkDraft(draft)): Problem[] {
  const problems: Problem[] = [];
  const written = draft.source === "write";
  const add = (found: Problem | null) => {
    if (found) problems.push(found);
  };
  const titleProblem = lengthProblem("title", draft.title.trim().length);
  const summaryProblem = lengthProblem("summary", draft.summary.trim().length);
  add(titleProblem);
  add(summaryProblem);
  if (checks.failing.has("agents"))
    add(problem("agents", 1, "agents", bilingual("Choose at least one agent it works with.", "Çalıştığı en az bir ajan seç.")));
  if (written && !titleProblem && checks.failing.has("slug")) {
    if (draft.slugEdited)
      add(
        problem(
          "slug",
          1,
          "slug",
          bilingual(`The short name under Advanced needs fixing: ${slugMessage(draft.slug) ?? ""}`, `Gelişmiş’teki kısa ad düzeltilmeli: ${slugMessage(draft.slug) ?? ""}`),
          true,
        ),
      );
    else add(problem("slug", 1, "title", bilingual("Use at least 3 letters or numbers in the name.", "Adda en az 3 harf ya da rakam kullan.")));
  }
  if (written) {
    if (checks.failing.has("body"))
      add(problem("body", 2, "skill", bilingual("Write a few lines of instructions (at least 40 characters).", "Birkaç satır talimat yaz (en az 40 karakter).")));
    else if (isExampleBody(bodyOf(draft.skill), draft.title))
      add(problem("example", 2, "skill", bilingual("Replace the example text with your own instructions.", "Örnek metni kendi talimatlarınla değiştir.")));
    if (!titleProblem && !summaryProblem && checks.failing.has("frontmatter"))
      add(
        problem(
          "frontmatter",
          2,
          "raw",
          bilingual(
            "The file’s header is missing. Open Advanced and choose “Rebuild header”.",
            "Dosyanın başlık bölümü eksik. Gelişmiş’i aç ve “Başlığı yeniden oluştur”u seç.",
          ),
          true,
        ),
      );
    if (checks.failing.has("files")) add(problem("files", 2, "files", filesMessage(checks)));
    if (checks.failing.has("secrets")) {
      const findings = checks.findings.slice(0, 2).map((finding) => finding.text).join(", ");
      add(
        problem(
          "secrets",
          2,
          checks.findings[0].path === "SKILL.md" ? "skill" : "files",
          bilingual(
            `Remove what looks like a private key or password before publishing (${findings}).`,
            `Yayınlamadan önce özel anahtar ya da şifreye benzeyen şeyi kaldır (${findings}).`,
          ),
        ),
      );
    }
  }
  if (checks.failing.has("repo"))
    add(
      problem(
        "repo",
        repoStep(draft),
        "repo",
        draft.repo.trim()
          ? bilingual(
              `That doesn’t look like a GitHub repository. It should look like ${GITHUB_HOST}/owner/name.`,
              `Bu bir GitHub deposuna benzemiyor. ${GITHUB_HOST}/kullanici/ad gibi olmalı.`,
            )
          : bilingual("Paste the link to your public GitHub repository.", "Herkese açık GitHub deponun bağlantısını yapıştır."),
      ),
    );
  if (isPaid(draft) && checks.failing.has("price"))
    add(
      problem(
        "price",
        3,
        "price",
        bilingual(
          `Choose a price from ${LIMITS.priceMin} to ${LIMITS.priceMax} credits, in steps of ${LIMITS.priceStep}.`,
          `${LIMITS.priceMin} ile ${LIMITS.priceMax} kredi arasında, ${LIMITS.priceStep}’ar artan bir fiyat seç.`,
        ),
      ),
    );
  return problems.sort((a, b) => a.step - b.step);
}

/** What a failed publish leads to: problems on fields, a banner, or a gate. */
export type PublishFailure =
  | { kind: "problems"; problems: Problem[] }
  | { kind: "banner"; text: string; retry: boolean }
  | { kind: "verify" }
  | { kind: "seller" };

const SITE_FIELDS: Record<string, { label: () => string; step: (draft: Draft) => Problem["step"]; field: ProblemField; advanced?: boolean }> = {
  title: { label: () => bilingual("Name", "Ad"), step: () => 1, field: "title" },
  summary: { label: () => bilingual("Description", "Açıklama"), step: () => 1, field: "summary" },
  agents: { label: () => bilingual("Agents", "Ajanlar"), step: () => 1, field: "agents" },
  category: { label: () => bilingual("Category", "Kategori"), step: () => 1, field: "category" },
  repo: { label: () => bilingual("Repository", "Depo"), step: repoStep, field: "repo" },
  note: { label: () => bilingual("Note for the reviewers", "İnceleyenlere not"), step: () => 3, field: "note", advanced: true },
  price: { label: () => bilingual("Price", "Fiyat"), step: () => 3, field: "price" },
  files: { label: () => bilingual("Files", "Dosyalar"), step: () => 2, field: "files" },
};

const FILE_CODES = new Set(["too-many-files", "bad-path", "binary", "missing-skill-md"]);

function validationField(error: SiteError): string | undefined {
  if (error.field) return error.field;
  if (error.code === "price") return "price";
  if (error.code && (error.code.startsWith("file") || FILE_CODES.has(error.code))) return "files";
  return undefined;
}

const unreachable = () =>
  bilingual(
    `We couldn’t reach ${SITE_HOST}. Your skill is saved here. Check your connection and try again.`,
    `${SITE_HOST}’a ulaşılamadı. Skill’in burada kayıtlı. Bağlantını kontrol edip tekrar dene.`,
  );

/** Turns a site failure of a publish into what the portal shows. */
export function publishFailure(error: SiteError, draft: Draft): PublishFailure {
  const siteProblem = (field: ProblemField, step: Problem["step"], message: string, advanced = false): PublishFailure => ({
    kind: "problems",
    problems: [{ id: `site-${field}`, step, field, message, advanced }],
  });
  switch (error.kind) {
    case "unauthenticated":
      return {
        kind: "banner",
        retry: false,
        text: bilingual(
          "Your session ended. Sign in again to publish; your skill is saved here.",
          "Oturumun kapandı. Yayınlamak için yeniden giriş yap; skill’in burada kayıtlı.",
        ),
      };
    case "emailUnverified":
      return { kind: "verify" };
    case "rateLimited": {
      const minutes = retryMinutes(error.retryAfter);
      return {
        kind: "banner",
        retry: true,
        text: bilingual(
          `You’ve sent a lot today. Try again in ${minutes} min; your skill is saved here.`,
          `Bugün çok gönderim yaptın. ${minutes} dk sonra tekrar dene; skill’in burada kayıtlı.`,
        ),
      };
    }
    case "offline":
    case "timeout":
    case "unavailable":
      return { kind: "banner", retry: true, text: unreachable() };
    case "tooLarge":
      return siteProblem(
        "files",
        2,
        bilingual("Your files are too large to send. Keep them under 400 KB in total.", "Dosyaların gönderilemeyecek kadar büyük. Toplamı 400 KB’ın altında tut."),
      );
    default:
      break;
  }
  if (error.kind === "forbidden" && error.code === "gelistirici") return { kind: "seller" };
  if (error.kind === "notFound" && error.code === "repo-yok")
    return siteProblem(
      "repo",
      repoStep(draft),
      bilingual(
        "We couldn’t find that repository on GitHub. Check the link and make sure the repository is public.",
        "Bu depo GitHub’da bulunamadı. Bağlantıyı kontrol et ve deponun herkese açık olduğundan emin ol.",
      ),
    );
  if (error.kind === "conflict" && error.code === "var")
    return siteProblem("repo", repoStep(draft), bilingual("This repository is already listed on QUV skills.", "Bu depo zaten QUV skills’te listeleniyor."));
  if (error.kind === "validation") {
    const findings = error.code === "tarama" ? (error.detail?.findings ?? []) : [];
    if (findings.length > 0)
      return {
        kind: "problems",
        problems: findings.slice(0, 3).map((finding, index) => ({
          id: `site-finding-${index}`,
          step: 2 as const,
          field: finding.path === "SKILL.md" ? ("skill" as const) : ("files" as const),
          advanced: false,
          message: bilingual(
            `The safety check found something that looks like a secret (${finding.label}) in ${finding.path}, line ${finding.line}. Remove it and publish again.`,
            `Güvenlik denetimi ${finding.path} dosyasının ${finding.line}. satırında gizli bilgiye benzeyen bir şey buldu (${finding.label}). Kaldırıp tekrar yayınla.`,
          ),
        })),
      };
    const field = validationField(error);
    const known = field !== undefined && Object.hasOwn(SITE_FIELDS, field) ? SITE_FIELDS[field] : undefined;
    if (known) return siteProblem(known.field, known.step(draft), `${known.label()}: ${codeText(error.code)}`, known.advanced);
    if (field !== undefined) return { kind: "banner", retry: false, text: codeText(error.code) };
    return {
      kind: "banner",
      retry: false,
      text: bilingual(`${SITE_HOST} didn’t accept it. Check the details and try again.`, `${SITE_HOST} kabul etmedi. Bilgileri kontrol edip tekrar dene.`),
    };
  }
  return { kind: "banner", retry: false, text: errorText(error) };
}
