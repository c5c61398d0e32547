import { startTransition, useEffect, useState } from "react";

/** The most of a search the site's catalog reads; a longer text would search one thing and show another. */
export const SEARCH_MAX = 180;

/** Told of every change of the text; `typed` when it came from the field's own keys. */
type Listener = (typed: boolean) => void;

/**
 * The text of Browse's search field. It lives outside React's state, so that a key re-renders nothing by itself:
 * the field has already shown it, and only what follows the text subscribes (the query, 200 ms after the last
 * change; whether Browse shows Today's landing or a search; the field, for a text set from elsewhere).
 */
export class SearchText {
  private value = "";
  private readonly listeners = new Set<Listener>();

  text(): string {
    return this.value;
  }

  /** What the user typed into the field, which already shows it. */
  type(text: string): void {
    this.change(text, true);
  }

  /** A text from elsewhere (an entry into Browse, a removed chip, "Clear all", a story's shelf): the field takes it. */
  set(text: string): void {
    this.change(text, false);
  }

  subscribe(listener: Listener): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private change(text: string, typed: boolean): void {
    const next = text.slice(0, SEARCH_MAX);
    if (next === this.value) return;
    this.value = next;
    for (const listener of [...this.listeners]) listener(typed);
  }
}

/**
 * Whether a search is typed (the text holds more than spaces). A render follows only when that changes: for keys
 * as a transition, which a later key interrupts; for a text set from elsewhere at once, with the query it comes with.
 */
export function useSearchTyped(search: SearchText): boolean {
  const [searching, setSearching] = useState(() => holdsSearch(search));
  useEffect(() => {
    setSearching(holdsSearch(search));
    return search.subscribe((typed) => {
      const now = holdsSearch(search);
      if (typed) startTransition(() => setSearching(now));
      else setSearching(now);
    });
  }, [search]);
  return searching;
}

function holdsSearch(search: SearchText): boolean {
  return search.text().trim() !== "";
}
