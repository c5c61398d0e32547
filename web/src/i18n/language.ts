import { useSyncExternalStore } from "react";

export type Language = "en" | "tr";

const STORAGE_KEY = "quv.desktop.language";

function readStoredLanguage(): Language {
  try {
    return window.localStorage.getItem(STORAGE_KEY) === "tr" ? "tr" : "en";
  } catch {
    return "en";
  }
}

type Listener = () => void;

/** The one language of the page: read once at load, changed only through setLanguage. */
class LanguageStoreImpl {
  private current: Language = readStoredLanguage();
  private listeners = new Set<Listener>();

  language(): Language {
    return this.current;
  }

  subscribe = (listener: Listener): (() => void) => {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  };

  setLanguage(language: Language): void {
    if (language === this.current) return;
    this.current = language;
    try {
      window.localStorage.setItem(STORAGE_KEY, language);
    } catch {
      // The language still changes for this session.
    }
    document.documentElement.lang = language;
    for (const listener of [...this.listeners]) listener();
  }

  /** Test hook: re-reads storage as a fresh page load would. */
  reloadForTests(): void {
    this.current = readStoredLanguage();
    for (const listener of [...this.listeners]) listener();
  }
}

export const LanguageStore = new LanguageStoreImpl();

export function useLanguage(): Language {
  return useSyncExternalStore(LanguageStore.subscribe, () => LanguageStore.language());
}

export function bilingual(english: string, turkish: string): string {
  return LanguageStore.language() === "tr" ? turkish : english;
}

/** A text pair read at render time; tables of labels use it. */
export type TextPair = { en: string; tr: string };

export function pick(pair: TextPair): string {
  return bilingual(pair.en, pair.tr);
}

/**
 * `text` begun as a sentence of `language`: its first letter upper-cased by that language's rules, so
 * that a Turkish "i" becomes "İ" and a "ı" becomes "I".
 */
export function sentenceStart(text: string, language: Language): string {
  const first = text.codePointAt(0);
  if (first === undefined) return text;
  const letter = String.fromCodePoint(first);
  return letter.toLocaleUpperCase(localeOf(language)) + text.slice(letter.length);
}

/** The locale the page formats with in a language. */
export function localeOf(language: Language): string {
  return language === "tr" ? "tr-TR" : "en-US";
}

export function locale(): string {
  return localeOf(LanguageStore.language());
}
