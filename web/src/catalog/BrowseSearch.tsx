import { Search } from "lucide-react";
import { useLayoutEffect, useRef, type MutableRefObject } from "react";
import { bilingual } from "../i18n/language";
import { SEARCH_MAX } from "../navigation/useCatalogQuery";
import { TextField } from "../ui/fields";

type Props = {
  /** The search text as the root holds it. */
  text: string;
  /** Moves when the text is set from elsewhere; only then does the field take it. */
  setCount: number;
  onType: (text: string) => void;
  inputRef: MutableRefObject<HTMLInputElement | null>;
};

/**
 * Browse's search field. The field itself holds what is typed, as a plain input does: a render of the whole
 * Browse tab never writes the text back, so a key typed while a slow render or an answer is under way cannot be
 * undone by a state that was read before it. A text set from elsewhere (an entry into Browse, a removed search
 * chip, "Clear all", a story's shelf) replaces the field's text.
 */
export function BrowseSearch({ text, setCount, onType, inputRef }: Props) {
  const latest = useRef(text);
  latest.current = text;
  useLayoutEffect(() => {
    const field = inputRef.current;
    if (field && field.value !== latest.current) field.value = latest.current;
  }, [setCount, inputRef]);
  return (
    <TextField
      type="search"
      inputRef={inputRef}
      leading={<Search size={16} strokeWidth={1.5} aria-hidden="true" />}
      aria-label={bilingual("Search the catalog", "Katalogda ara")}
      placeholder={bilingual("Search skills and MCP servers", "Skill ve MCP sunucularında ara")}
      defaultValue={text}
      maxLength={SEARCH_MAX}
      onChange={(event) => onType(event.target.value)}
    />
  );
}
