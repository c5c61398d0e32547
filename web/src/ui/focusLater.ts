/**
 * Gives `target` the focus at the next frame, unless something has taken the focus by then. A menu's choice or an
 * area's opening moves the focus a frame late, and later still on a busy machine or behind a page transition: a
 * field the user clicked into meanwhile, or the focus the chosen action gave, keeps it. The focus moved so late
 * never scrolls: the page may have been taken elsewhere meanwhile (a section chosen in the tray, a wheel turned),
 * and the place the person went to stays on screen.
 */
export function focusLater(target: () => HTMLElement | null | undefined): void {
  requestAnimationFrame(() => {
    const holder = document.activeElement;
    if (holder === null || holder === document.body) target()?.focus({ preventScroll: true });
  });
}
