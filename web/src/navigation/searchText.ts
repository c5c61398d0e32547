/** The most of a search the site's catalog reads; a longer text would search one thing and show another. */
export const SEARCH_MAX = 180;

/** Told of every change of the text; `typed` when it came from the field's own keys. */
type Listener = (typed: boolean) => void;

/**
 * The text of Browse's search field. It lives outside React's state, so that a key re-renders nothing by itself:
 * the field has already shown it, and only what follows the text subscribes (the query, 200 ms after the last
 * change; the field, for a text set from elsewhere).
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
