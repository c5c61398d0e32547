/** Folds text for matching user input: lower case, dotless i to i, combining dot above removed. */
export function searchFold(text: string): string {
  return text.toLowerCase().replace(/\u0131/g, "i").replace(/\u0307/g, "");
}
