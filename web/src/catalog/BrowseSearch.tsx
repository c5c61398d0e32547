import { Search } from "lucide-react";
import { useEffect, type MutableRefObject } from "react";
import { bilingual } from "../i18n/language";
import { SEARCH_MAX, type SearchText } from "../navigation/searchText";
import { TextField } from "../ui/fields";

type Props = {
  search: SearchText;
  inputRef: MutableRefObject<HTMLInputElement | null>;
};

/**
 * Browse's search field. The field itself holds what is typed, as a plain input does, and hands each key to the
 * search text, which no render writes back: a key typed while a slow render or an answer is under way cannot be
 * undone by a state read before it. A text set from elsewhere (an entry into Browse, a removed search chip,
 * "Clear all", a story's shelf) replaces the field's text.
 *
 * The keys are read by the field's own listener, and their input events end there: React, seeing the input event of
 * a field it drew, sets the field's name and type again to restore a controlled field's state (even for this
 * uncontrolled one, with no change handler): three attribute changes on every key, each checked against the page's
 * style rules.
 */
export function BrowseSearch({ search, inputRef }: Props) {
  useEffect(() => {
    const field = inputRef.current;
    const typed = (event: Event) => {
      event.stopPropagation();
      if (field) search.type(field.value);
    };
    field?.addEventListener("input", typed);
    const stop = search.subscribe((byKey) => {
      if (!byKey && field && field.value !== search.text()) field.value = search.text();
    });
    return () => {
      field?.removeEventListener("input", typed);
      stop();
    };
  }, [search, inputRef]);
  return (
    <TextField
      type="search"
      inputRef={inputRef}
      leading={<Search size={16} strokeWidth={1.5} aria-hidden="true" />}
      aria-label={bilingual("Search the catalog", "Katalogda ara")}
      placeholder={bilingual("Search skills and MCP servers", "Skill ve MCP sunucularında ara")}
      defaultValue={search.text()}
      maxLength={SEARCH_MAX}
    />
  );
}
