import type { Overview } from "../bridge/types";
import { searchFold } from "../i18n/fold";
import { categoryName, HIDDEN_TAGS, tagLabel } from "../item/labels";

export type FacetOption = { value: string; label: string; count?: number };

/** Category options: the overview's, the current one first when it is missing. */
/**
 * The categories of the overview. Their counts are those of the compiled-in catalog, so they are left out when
 * `counted` is false (the list comes from the live catalog, whose categories hold other numbers).
 */
export function categoryOptions(overview: Overview | null, current: string, counted = true): FacetOption[] {
  const options: FacetOption[] = (overview?.categories ?? []).map(([value, count]) => ({ value, label: categoryName(value), ...(counted ? { count } : {}) }));
  if (current && !options.some((option) => option.value === current)) options.unshift({ value: current, label: categoryName(current) });
  return options;
}

export function publisherOptions(overview: Overview | null, current: string): FacetOption[] {
  const options: FacetOption[] = (overview?.authors ?? []).map(([value, count]) => ({ value, label: value, count }));
  if (current && !options.some((option) => option.value === current)) options.unshift({ value: current, label: current });
  return options;
}

/** The first 40 visible tags; the current tag keeps its place in the list. */
export function tagOptions(overview: Overview | null, current: string): FacetOption[] {
  const all = (overview?.tags ?? []).filter(([tag, count]) => tag && count > 0);
  const options: FacetOption[] = all.filter(([tag]) => !HIDDEN_TAGS.has(tag)).slice(0, 40).map(([value, count]) => ({ value, label: tagLabel(value), count }));
  if (!current || options.some((option) => option.value === current)) return options;
  const counted = all.find(([tag]) => tag === current);
  if (counted) {
    const entry = { value: current, label: tagLabel(current), count: counted[1] };
    if (options.length === 40) options[39] = entry;
    else options.push(entry);
  } else options.unshift({ value: current, label: current });
  return options;
}

/** Options whose label holds the typed text, both folded the same way. */
export function matchOptions(options: FacetOption[], text: string): FacetOption[] {
  const wanted = searchFold(text.trim());
  return wanted ? options.filter((option) => searchFold(option.label).includes(wanted)) : options;
}
