import { useRef, useState, type KeyboardEvent } from "react";
import { formatNumber } from "../i18n/format";
import { bilingual, useLanguage } from "../i18n/language";
import { Popover } from "../ui/Popover";
import { matchOptions, type FacetOption } from "./facets";

/** A filter button whose popover lists one choice of a facet, with a filter box. */
export function Facet({
  name,
  options,
  value,
  filterBox,
  onChoose,
}: {
  name: string;
  options: FacetOption[];
  value: string;
  filterBox: boolean;
  onChoose: (value: string) => void;
}) {
  useLanguage();
  const [open, setOpen] = useState(false);
  const [text, setText] = useState("");
  const list = useRef<HTMLDivElement | null>(null);
  const shown = matchOptions(options, text);
  const chosen = options.find((option) => option.value === value);
  const choose = (next: string) => {
    onChoose(next === value ? "" : next);
    setOpen(false);
    setText("");
  };
  const radios = () => Array.from(list.current?.querySelectorAll<HTMLElement>("[role=radio]") ?? []);
  const onListKey = (event: KeyboardEvent) => {
    const items = radios();
    const at = items.indexOf(document.activeElement as HTMLElement);
    const go = (to: number) => {
      event.preventDefault();
      items[(to + items.length) % items.length]?.focus();
    };
    if (event.key === "ArrowDown") go(at + 1);
    else if (event.key === "ArrowUp") go(at - 1);
    else if (event.key === "Home") go(0);
    else if (event.key === "End") go(items.length - 1);
  };
  const count = options.length;
  // Shown in the empty field and read as its name, so what a user sees is what a screen reader says.
  const filterLabel = bilingual(`Filter by ${name.toLowerCase()}`, `${name} süz`);
  return (
    <Popover
      open={open}
      onOpenChange={(next) => {
        setOpen(next);
        if (!next) setText("");
      }}
      title={name}
      meta={bilingual(`${count} ${count === 1 ? "option" : "options"}`, `${count} seçenek`)}
      footer={
        <div className="facet-footer">
          <span>{value ? bilingual("1 selected", "1 seçili") : bilingual("Choose one", "Birini seç")}</span>
          <button type="button" className="ui-link" disabled={!value} onClick={() => choose(value)}>
            {bilingual("Clear", "Temizle")}
          </button>
        </div>
      }
      trigger={
        <button type="button" className="ui-chip facet-button" data-facet={name} aria-label={chosen ? `${name}: ${chosen.label}` : name}>
          {name}
          {value ? <span className="facet-count">1</span> : null}
        </button>
      }
    >
      {filterBox ? (
        <input
          type="search"
          className="ui-input facet-filter"
          aria-label={filterLabel}
          placeholder={filterLabel}
          value={text}
          onChange={(event) => setText(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === "Enter" && shown[0]) {
              event.preventDefault();
              choose(shown[0].value);
            } else if (event.key === "ArrowDown") {
              event.preventDefault();
              radios()[0]?.focus();
            }
          }}
        />
      ) : null}
      <div className="facet-list" role="radiogroup" aria-label={name} ref={list} onKeyDown={onListKey}>
        {shown.length === 0 ? <p>{bilingual("No matches", "Eşleşme yok")}</p> : null}
        {shown.map((option) => (
          <button key={option.value} type="button" role="radio" aria-checked={option.value === value} className="facet-option" onClick={() => choose(option.value)}>
            <span>{option.label}</span>
            {option.count !== undefined ? <span className="facet-option-count">{formatNumber(option.count)}</span> : null}
          </button>
        ))}
      </div>
    </Popover>
  );
}
