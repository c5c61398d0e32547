import { startTransition, useEffect, useId, useLayoutEffect, useMemo, useRef, useState } from "react";
import type { CatalogItem } from "../../bridge/types";
import { formatCompact } from "../../i18n/format";
import { bilingual, useLanguage } from "../../i18n/language";
import { itemDescription } from "../../lib/itemDescription";
import { ToolAvatar, TypeBadge } from "../../collections/StoryParts";
import { useServices } from "../../services";
import { useNamedWhileOpen } from "../../restart/useKeptDraft";
import { lastKeyLateness } from "../../ui/keyLateness";
import { DEFAULT_QUERY } from "../../navigation/views";
import { stepHighlight, visibleEntries, type Entry } from "./entries";
import { createSearchRunner, INITIAL_FILTERS, type SearchFilters, type SearchFunction, type SearchResult } from "./runner";

export const TYPING_DELAY_MS = 150;
export const CLOSE_DELAY_MS = 120;
const RESULT_COUNT = 6;
const SUGGESTIONS = ["design", "testing", "react"];
const FOCUSABLE = "input:not([disabled]), button:not([disabled]), summary";

type Props = {
  onClose: () => void;
  onSelectTool: (item: CatalogItem) => void;
  onNavigate: (id: string) => void;
  search?: SearchFunction;
};

function motionReduced(): boolean {
  if (document.documentElement.getAttribute("data-motion") === "reduced") return true;
  try {
    return window.matchMedia?.("(prefers-reduced-motion: reduce)").matches ?? false;
  } catch {
    return false;
  }
}

function cut(text: string): string {
  return text.length > 50 ? `${text.slice(0, 50)}…` : text;
}

/** Finds catalog tools and pages from anywhere; the root mounts it while the quick search is open. */
export function QuickSearch({ onClose, onSelectTool, onNavigate, search }: Props) {
  const language = useLanguage();
  const { desktop } = useServices();
  // The text the list answers: what the field held when the typing paused, or a text chosen with a click. The field
  // itself is left to hold the keys, as a plain input does: a key renders nothing here, and its first key after a
  // pause only takes the list's answer away (`typing`), in a render that waits behind the keys.
  const [text, setText] = useState("");
  const [typing, setTyping] = useState(false);
  const pause = useRef(0);
  const [filters, setFilters] = useState<SearchFilters>(INITIAL_FILTERS);
  const [result, setResult] = useState<SearchResult>({ status: "loading", text: "" });
  const [highlight, setHighlight] = useState(0);
  const [retries, setRetries] = useState(0);
  const [closing, setClosing] = useState(false);
  const done = useRef(false);
  const dialog = useRef<HTMLDialogElement | null>(null);
  const input = useRef<HTMLInputElement | null>(null);
  const list = useRef<HTMLDivElement | null>(null);
  // A page started again does not open it again; its line names it.
  useNamedWhileOpen(true, () => bilingual("Quick search", "Hızlı arama"));
  const closeTimer = useRef<number | undefined>(undefined);
  const listId = useId();
  const rowId = (index: number) => `${listId}-row-${index}`;

  const searchFunction = useMemo<SearchFunction>(
    () =>
      search ??
      ((query, chosen) =>
        desktop
          .query({ ...DEFAULT_QUERY, search: query, kind: chosen.kind, author: "", tag: "", onlyReady: chosen.onlyReady, favoritesOnly: chosen.favoritesOnly, sort: "recommended", page: 0, pageSize: RESULT_COUNT })
          .then((page) => page.items.slice(0, RESULT_COUNT))),
    [search, desktop],
  );
  const runner = useMemo(() => createSearchRunner(searchFunction, filters, setResult), [searchFunction, filters]);

  useEffect(() => {
    void runner.run(text);
    return () => runner.cancel();
  }, [runner, text, retries]);

  // The pause after the last key is counted on the keys' own clock: a search answered between keys still on their
  // way would redraw the list under them. An emptied field needs no pause. The key's input event ends at the field:
  // React would otherwise set the field's name and type again on every key (as it restores a controlled field).
  useEffect(() => {
    const field = input.current;
    if (!field) return;
    const onInput = (event: Event) => {
      event.stopPropagation();
      window.clearTimeout(pause.current);
      const typed = field.value;
      if (!typing) startTransition(() => setTyping(true));
      pause.current = window.setTimeout(() => startTransition(() => changeText(typed)), typed === "" ? 0 : TYPING_DELAY_MS + lastKeyLateness());
    };
    field.addEventListener("input", onInput);
    return () => field.removeEventListener("input", onInput);
  });
  useEffect(() => () => window.clearTimeout(pause.current), []);

  // Opening: a modal dialog growing from the dock's search box, the input focused; on removal the
  // focus goes back where it was when nothing else took it.
  useLayoutEffect(() => {
    const element = dialog.current;
    if (!element) return;
    const returnTo = document.activeElement as HTMLElement | null;
    if (!element.open) element.showModal?.();
    const origin = document.querySelector(".utility-search")?.getBoundingClientRect();
    if (origin) {
      const box = element.getBoundingClientRect();
      element.style.setProperty("--cp-origin", `${origin.left + origin.width / 2 - box.left}px ${origin.top + origin.height / 2 - box.top}px`);
    }
    input.current?.focus({ preventScroll: true });
    return () => {
      window.clearTimeout(closeTimer.current);
      if (element.open) element.close?.();
      window.setTimeout(() => {
        const active = document.activeElement;
        if ((active === null || active === document.body) && returnTo?.isConnected) returnTo.focus?.({ preventScroll: true });
      }, 0);
    };
  }, []);

  const current: SearchResult = result.text === text && !typing ? result : { status: "loading", text };
  const tools = current.status === "ready" ? current.items : [];
  // While keys come, the list shows no answer of an earlier text, not even its pages.
  const entries = typing ? [] : visibleEntries(text, filters, tools);
  const shown = entries.length === 0 ? -1 : Math.min(Math.max(highlight, 0), entries.length - 1);

  useEffect(() => {
    list.current?.querySelector<HTMLElement>(`[data-index="${shown}"]`)?.scrollIntoView?.({ block: "nearest" });
  }, [shown]);

  const close = () => {
    if (done.current) return;
    done.current = true;
    if (motionReduced()) return onClose();
    setClosing(true);
    closeTimer.current = window.setTimeout(onClose, CLOSE_DELAY_MS);
  };

  const open = (entry: Entry | undefined) => {
    if (!entry || done.current) return;
    done.current = true;
    dialog.current?.close?.();
    onClose();
    if (entry.kind === "page") onNavigate(entry.id);
    else onSelectTool(entry.item);
  };

  /** The list answers `value` from now on; the field shows it too when it came from a click (a suggestion). */
  function changeText(value: string) {
    window.clearTimeout(pause.current);
    if (input.current && input.current.value !== value) input.current.value = value;
    setText(value);
    setTyping(false);
    setHighlight(0);
  }

  const changeFilters = (patch: Partial<SearchFilters>) => {
    const typed = input.current?.value ?? text;
    changeText(typed);
    setResult({ status: "loading", text: typed });
    setFilters((now) => ({ ...now, ...patch }));
    input.current?.focus({ preventScroll: true });
  };

  const cycleFocus = (event: React.KeyboardEvent, backwards: boolean) => {
    const controls = Array.from(dialog.current?.querySelectorAll<HTMLElement>(FOCUSABLE) ?? []);
    if (controls.length === 0) return;
    event.preventDefault();
    const at = controls.indexOf(document.activeElement as HTMLElement);
    const next = at < 0 ? 0 : (at + (backwards ? -1 : 1) + controls.length) % controls.length;
    controls[next].focus();
  };

  const onDialogKey = (event: React.KeyboardEvent<HTMLDialogElement>) => {
    if (event.nativeEvent.isComposing) return;
    const shortcut = (event.ctrlKey || event.metaKey) && event.key.toLowerCase() === "k";
    if (event.key === "Escape" || shortcut) {
      event.preventDefault();
      event.stopPropagation();
      close();
    } else if (event.key === "Tab") cycleFocus(event, event.shiftKey);
  };

  // The input and the result list share these keys: focus stays put and the highlighted row is the
  // active descendant.
  const onListKey = (event: React.KeyboardEvent<HTMLElement>) => {
    if (event.nativeEvent.isComposing) return;
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      setHighlight(stepHighlight(shown, entries.length, event.key === "ArrowDown" ? 1 : -1));
    } else if (event.key === "Enter") {
      event.preventDefault();
      // Before the list answers the keys, Enter opens what it will show first: the first page matching the field.
      open(typing || input.current?.value !== text ? visibleEntries(input.current?.value ?? "", filters, [])[0] : entries[shown]);
    }
  };

  const retry = () => {
    input.current?.focus({ preventScroll: true });
    setResult({ status: "loading", text });
    setRetries((n) => n + 1);
  };

  const chip = (label: string, pressed: boolean, patch: Partial<SearchFilters>) => (
    <button type="button" className="quick-chip" aria-pressed={pressed} onClick={() => changeFilters(patch)}>
      {label}
    </button>
  );
  const enterKey = <kbd>Enter</kbd>;
  const pages = entries.filter((entry) => entry.kind === "page");
  const shownTools = current.status === "ready" && entries.length > 0 ? tools : [];
  const group = (key: string, heading: string, rows: React.ReactNode) => (
    <div key={key} role="group" aria-labelledby={`${listId}-${key}`}>
      <h3 id={`${listId}-${key}`} role="presentation">
        {heading}
      </h3>
      {rows}
    </div>
  );

  const row = (entry: Entry, index: number) => {
    const active = index === shown;
    const key = entry.kind === "page" ? `page:${entry.id}` : `tool:${entry.item.id}`;
    const common = {
      id: rowId(index),
      className: "quick-row",
      role: "option",
      "aria-selected": active,
      "data-index": index,
      "data-active": active ? "" : undefined,
      onMouseMove: () => setHighlight(index),
      onClick: () => open(entry),
    };
    if (entry.kind === "page")
      return (
        <div key={key} {...common}>
          <span className="quick-row-name">{entry.label}</span>
          <span className="quick-row-description">{entry.description}</span>
          {active ? <span className="quick-row-hint">{bilingual("Go to", "Git")} {enterKey}</span> : null}
        </div>
      );
    const item = entry.item;
    return (
      <div key={key} {...common}>
        <ToolAvatar item={item} size={24} />
        <span className="quick-row-name">{item.name}</span>
        <span className="quick-row-description">
          {item.repo || item.author}
          {text ? ` · ${itemDescription(item, language)}` : ""}
        </span>
        <TypeBadge item={item} />
        {active ? (
          <span className="quick-row-hint">
            {bilingual("Open", "Aç")} {enterKey}
          </span>
        ) : typeof item.stars === "number" ? (
          <span className="quick-row-stars">{formatCompact(item.stars)}</span>
        ) : null}
      </div>
    );
  };

  return (
    <dialog
      ref={dialog}
      className="quick-search"
      aria-label={bilingual("Quick search", "Hızlı arama")}
      data-closing={closing ? "" : undefined}
      onKeyDown={onDialogKey}
      onCancel={(event) => {
        event.preventDefault();
        close();
      }}
      onMouseDown={(event) => {
        if (event.target !== dialog.current) return;
        const box = dialog.current.getBoundingClientRect();
        const inside = event.clientX >= box.left && event.clientX <= box.right && event.clientY >= box.top && event.clientY <= box.bottom;
        if (!inside || (box.width === 0 && box.height === 0)) close();
      }}
    >
      <div className="quick-search-head">
        <input
          ref={input}
          className="quick-search-input"
          type="search"
          defaultValue=""
          placeholder={bilingual("Search tools, publishers or pages…", "Araç, yayıncı veya sayfa ara…")}
          aria-label={bilingual("Search tools, publishers or pages…", "Araç, yayıncı veya sayfa ara…")}
          aria-controls={listId}
          aria-activedescendant={shown >= 0 ? rowId(shown) : undefined}
          onKeyDown={onListKey}
        />
        <button type="button" className="quick-search-esc" onClick={close}>
          Esc
        </button>
      </div>
      <div className="quick-search-filters">
        {chip(bilingual("All", "Tümü"), filters.kind === "all", { kind: "all" })}
        {chip(bilingual("Skills", "Skill’ler"), filters.kind === "skill", { kind: "skill" })}
        {chip("MCP", filters.kind === "mcp", { kind: "mcp" })}
        {chip(bilingual("Ready to install", "Kuruluma hazır"), filters.onlyReady, { onlyReady: !filters.onlyReady })}
        {chip(bilingual("Favorites", "Favoriler"), filters.favoritesOnly, { favoritesOnly: !filters.favoritesOnly })}
      </div>
      <div className="quick-search-list" ref={list}>
        {/* Only rows sit in the list box; the loading, failure and empty notes follow it. The keys
            reach every row from the input; a click on the list focuses it and the same keys work there. */}
        <div
          id={listId}
          role="listbox"
          aria-label={bilingual("Results", "Sonuçlar")}
          tabIndex={-1}
          aria-activedescendant={shown >= 0 ? rowId(shown) : undefined}
          onKeyDown={onListKey}
        >
          {pages.length > 0 ? group("pages", bilingual("Quick navigation", "Hızlı geçiş"), pages.map((entry, index) => row(entry, index))) : null}
          {shownTools.length > 0
            ? group(
                "tools",
                text ? bilingual("Matching tools", "Eşleşen araçlar") : bilingual("From the marketplace", "Kütüphaneden"),
                shownTools.map((_, n) => row(entries[pages.length + n], pages.length + n)),
              )
            : null}
        </div>
        {current.status === "loading" ? (
          <section aria-busy="true">
            {[0, 1, 2, 3].map((n) => (
              <div key={n} className="quick-row quick-row-skeleton" aria-hidden="true" />
            ))}
            <p role="status">{bilingual("Searching the marketplace…", "Kütüphanede aranıyor…")}</p>
          </section>
        ) : current.status === "error" ? (
          <section className="quick-search-failure" role="alert">
            <strong>{bilingual("Search could not finish", "Arama tamamlanamadı")}</strong>
            <p>{bilingual("The marketplace is unavailable. Try your search again.", "Kütüphaneye erişilemedi. Aramanı tekrar deneyebilirsin.")}</p>
            <button type="button" onClick={retry}>
              {bilingual("Try again", "Tekrar dene")}
            </button>
            <details>
              <summary>{bilingual("Technical details", "Teknik ayrıntılar")}</summary>
              <pre>{current.message}</pre>
            </details>
          </section>
        ) : entries.length === 0 ? (
          <section className="quick-search-empty">
            <strong>{bilingual("No matches", "Eşleşme yok")}</strong>
            <p>
              {text
                ? bilingual(`No tools or pages match “${cut(text)}”.`, `“${cut(text)}” için bir araç veya sayfa bulunamadı.`)
                : bilingual("No tools match these filters.", "Bu filtrelere uyan araç yok.")}
            </p>
            <span>{bilingual("Try", "Dene")}</span>
            {SUGGESTIONS.map((word) => (
              <button key={word} type="button" className="quick-chip" onClick={() => changeText(word)}>
                {word}
              </button>
            ))}
          </section>
        ) : null}
      </div>
      <footer className="quick-search-footer">
        <span>
          <kbd>↑</kbd>
          <kbd>↓</kbd> {bilingual("Move", "Gezin")}
        </span>
        <span>
          {enterKey} {bilingual("Open", "Aç")}
        </span>
        <span>
          <kbd>Tab</kbd> {bilingual("Filters", "Filtreler")}
        </span>
        <span>
          <kbd>Esc</kbd> {bilingual("Close", "Kapat")}
        </span>
        {current.status === "ready" ? (
          <span className="quick-search-count">
            {bilingual(`${entries.length} ${entries.length === 1 ? "result" : "results"}`, `${entries.length} sonuç`)}
          </span>
        ) : null}
      </footer>
    </dialog>
  );
}
