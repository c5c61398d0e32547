/** Whether motion is reduced: the page's own setting (data-motion) or the system's. */
export function motionReduced(): boolean {
  if (document.documentElement.dataset.motion === "reduced") return true;
  try {
    return window.matchMedia?.("(prefers-reduced-motion: reduce)").matches ?? false;
  } catch {
    return false;
  }
}

/** Calls `changed` whenever one of the named attributes of the document element changes; returns the stop. */
export function watchRootAttributes(names: string[], changed: () => void): () => void {
  if (typeof MutationObserver === "undefined") return () => {};
  const observer = new MutationObserver(changed);
  observer.observe(document.documentElement, { attributes: true, attributeFilter: names });
  return () => observer.disconnect();
}

/** Reads a custom property of the document element, or the fallback when it is empty. */
export function rootProperty(name: string, fallback = ""): string {
  const value = getComputedStyle(document.documentElement).getPropertyValue(name).trim();
  return value || fallback;
}
