import { useEffect, useRef } from "react";
import { Pencil, X } from "lucide-react";
import { bilingual, useLanguage } from "../i18n/language";
import { SITE_HOST } from "../config/site";
import { Button } from "../ui/Button";
import { TextField } from "../ui/fields";
import type { TermType } from "../desktop/finderCommands";
import type { FinderInputs } from "./inputs";
import type { InstallChoice } from "./FinderInstallDialog";
import { FinderResults } from "./FinderResults";
import { useLatestHandlers } from "../lib/useLatestHandlers";
import { NoticeLine } from "./NoticeLine";
import { MAX_TERM_LENGTH, typeLabel } from "./rules";
import type { Finder } from "./useFinder";

const TYPES: TermType[] = ["any", "skill", "mcp"];

/** The second step: the terms to look up, their editor, the lookup and its results. */
export function ReviewStep({
  finder,
  inputs,
  onInstall,
  onViewInstall,
}: {
  finder: Finder;
  inputs: FinderInputs;
  onInstall: (choice: InstallChoice) => void;
  onViewInstall: () => void;
}) {
  useLanguage();
  const heading = useRef<HTMLHeadingElement | null>(null);
  const field = useRef<HTMLInputElement | null>(null);
  useEffect(() => heading.current?.focus(), []);
  const { terms, editing, editor, locked } = finder;
  // The results keep their handlers across renders, so that a key in the term's field does not draw them again.
  const resultActions = useLatestHandlers({ openPage: finder.openPage, install: onInstall, viewInstall: onViewInstall });

  return (
    <section className="finder-review" aria-labelledby="finder-terms-title">
      <div className="finder-review-head">
        <h3 id="finder-terms-title" ref={heading} tabIndex={-1}>
          {bilingual("Search terms", "Arama terimleri")}
        </h3>
        <Button size="sm" variant="ghost" disabled={locked} onClick={() => finder.setStep("project")}>
          {bilingual("Change project or agent", "Projeyi veya ajanı değiştir")}
        </Button>
      </div>
      <p className="finder-privacy">
        {bilingual(
          `Only these search terms and the selected agent are sent to ${SITE_HOST}.`,
          `Yalnızca bu arama terimleri ve seçili ajan ${SITE_HOST} adresine gönderilir.`,
        )}
      </p>
      <NoticeLine finder={finder} />

      <ul className="finder-terms">
        {terms.map((term, index) => (
          <li key={`${index}:${term.q}`} className="finder-term" data-editing={editing === index ? "" : undefined}>
            <span className="ui-chip" data-removable="">
              <span>{term.q}</span>
              <span className="finder-term-type">{typeLabel(term.type)}</span>
              <button type="button" className="ui-chip-remove" aria-label={bilingual(`Remove ${term.q}`, `${term.q} kaldır`)} disabled={locked} onClick={() => finder.removeTerm(index)}>
                <X size={14} strokeWidth={1.5} aria-hidden="true" />
              </button>
            </span>
            <button
              type="button"
              className="ui-icon-button"
              data-variant="ghost"
              data-size="sm"
              aria-label={bilingual(`Edit ${term.q}`, `${term.q} düzenle`)}
              disabled={locked}
              onClick={() => {
                finder.editTerm(index);
                field.current?.focus();
              }}
            >
              <Pencil size={14} strokeWidth={1.5} aria-hidden="true" />
            </button>
            {term.why ? <p className="finder-term-why">{term.why}</p> : null}
          </li>
        ))}
      </ul>

      <form
        className="finder-editor"
        onSubmit={(event) => {
          event.preventDefault();
          if (finder.canSubmit && finder.submitEditor()) field.current?.focus();
        }}
      >
        <label className="finder-editor-field">
          <span>{editing !== null ? bilingual("Edit search term", "Arama terimini düzenle") : bilingual("Add a search term", "Arama terimi ekle")}</span>
          <TextField
            inputRef={field}
            maxLength={MAX_TERM_LENGTH}
            placeholder={bilingual("e.g. stripe payments", "ör. stripe payments")}
            value={editor.q}
            onChange={(event) => finder.setEditor({ ...editor, q: event.target.value })}
          />
        </label>
        <select
          className="ui-native-select"
          aria-label={bilingual("Type", "Tür")}
          value={editor.type}
          onChange={(event) => finder.setEditor({ ...editor, type: event.target.value as TermType })}
        >
          {TYPES.map((type) => (
            <option key={type} value={type}>
              {typeLabel(type)}
            </option>
          ))}
        </select>
        <Button type="submit" disabled={!finder.canSubmit}>
          {editing !== null ? bilingual("Save", "Kaydet") : bilingual("Add", "Ekle")}
        </Button>
        {editing !== null ? <Button onClick={finder.cancelEdit}>{bilingual("Cancel edit", "Düzenlemeyi iptal et")}</Button> : null}
      </form>

      <div className="finder-actions">
        <Button variant="primary" disabled={!finder.canSearch} loading={finder.busy === "search"} onClick={finder.search}>
          {finder.problem === "unavailable" ? bilingual("Try again", "Tekrar dene") : bilingual("Search catalog", "Katalogda ara")}
        </Button>
      </div>

      {finder.shown ? (
        <FinderResults shown={finder.shown} inputs={inputs} onOpenPage={resultActions.openPage} onInstall={resultActions.install} onViewInstall={resultActions.viewInstall} />
      ) : null}
    </section>
  );
}
