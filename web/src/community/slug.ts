import { bilingual } from "../i18n/language";
import { codeText } from "../site/errors";

const TURKISH: Record<string, string> = { ç: "c", ğ: "g", ı: "i", İ: "i", ö: "o", ş: "s", ü: "u", â: "a", î: "i", û: "u" };

/** The address a community name suggests: Turkish letters flattened, marks dropped, words joined by "-". */
export function slugFromName(name: string): string {
  const flat = name
    .trim()
    .replace(/[çğıİöşüâîû]/g, (letter) => TURKISH[letter])
    .normalize("NFKD")
    .replace(/[\u0300-\u036f]/g, "")
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, "-")
    .replace(/^-+|-+$/g, "");
  return flat.slice(0, 32).replace(/-+$/, "");
}

export const VISIBILITIES = ["acik", "onayli", "gizli"] as const;

export type NewCommunityForm = { name: string; slug: string; about: string; category: string; visibility: string };

export type CreateCheck = "required" | "too-short" | "too-long" | "gecersiz" | undefined;

const SLUG = /^[a-z0-9]+(?:-[a-z0-9]+)*$/;

export function collapsedName(name: string): string {
  return name.trim().replace(/\s+/g, " ");
}

/** The checks of the create form, per field. */
export function checkCreate(form: NewCommunityForm): Record<"name" | "slug" | "about" | "visibility", CreateCheck> {
  const name = collapsedName(form.name);
  const slug = form.slug.trim();
  return {
    name: !name ? "required" : name.length < 3 ? "too-short" : name.length > 60 ? "too-long" : undefined,
    slug: !slug ? "required" : slug.length < 3 || slug.length > 32 || !SLUG.test(slug) ? "gecersiz" : undefined,
    about: form.about.trim().length > 500 ? "too-long" : undefined,
    visibility: (VISIBILITIES as readonly string[]).includes(form.visibility) ? undefined : "gecersiz",
  };
}

const BOUNDS = { name: { min: 3, max: 60 }, slug: { min: 3, max: 32 }, about: { min: 0, max: 500 }, visibility: { min: 0, max: 0 } };

export function createCheckText(field: keyof typeof BOUNDS, check: CreateCheck): string | undefined {
  switch (check) {
    case undefined:
      return undefined;
    case "required":
      return bilingual("This field is required.", "Bu alan gerekli.");
    case "too-short":
      return bilingual(`At least ${BOUNDS[field].min} characters.`, `En az ${BOUNDS[field].min} karakter.`);
    case "too-long":
      return bilingual(`At most ${BOUNDS[field].max} characters.`, `En fazla ${BOUNDS[field].max} karakter.`);
    default:
      return field === "slug" ? bilingual("3–32 lower-case letters, digits and single hyphens.", "3–32 küçük harf, rakam ve tek tire.") : codeText(check);
  }
}
