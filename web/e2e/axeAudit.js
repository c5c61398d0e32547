// The page-side half of the accessibility audits, shared by the browser test and the window suite:
// loaded after axe-core, it defines `quvAxeAudit(tags)`, which answers the serious and critical
// violations of the page as it is now, one line per rule and element.
//
// Every rule runs over the page as it shows. axe cannot see two kinds of text, so colour contrast is
// read again for them:
// - text in a modal dialog sits in the top layer, where axe cannot tell the colour behind it and leaves
//   it unanswered; each modal dialog is shown for that pass as an ordinary dialog on top of the page;
// - text its scroll container clips counts as hidden; each scroll container (of the open dialogs or
//   popovers, else of the page) is read screen by screen.
window.quvAxeAudit = async function quvAxeAudit(tags) {
  const found = [];
  const run = async (context, options) => {
    const result = await window.axe.run(context, { ...options, resultTypes: ["violations"] });
    found.push(...result.violations);
  };
  const frames = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(resolve, 60))));
  const contrastOnly = { runOnly: { type: "rule", values: ["color-contrast"] } };

  await run(document, { runOnly: { type: "tag", values: tags } });

  const modals = Array.from(document.querySelectorAll("dialog[open]")).filter((dialog) => dialog.matches(":modal"));
  const focused = document.activeElement;
  const places = modals.map((dialog) => dialog.getAttribute("style"));
  for (const dialog of modals) {
    dialog.close();
    dialog.show();
    dialog.style.setProperty("position", "fixed");
    dialog.style.setProperty("inset", "0");
    dialog.style.setProperty("z-index", "2147483647");
  }
  try {
    await frames();
    for (const dialog of modals) await run(dialog, contrastOnly);
    const popovers = Array.from(document.querySelectorAll("[popover]")).filter((layer) => layer.matches(":popover-open"));
    // A popover's page was read as a view of its own.
    const scope = modals.length ? modals : popovers.length ? popovers : [document];
    const scrollers = scope.flatMap((root) =>
      Array.from(root.querySelectorAll("*")).filter((element) => {
        const overflow = getComputedStyle(element).overflowY;
        return (overflow === "auto" || overflow === "scroll") && element.scrollHeight > element.clientHeight + 4 && element.checkVisibility();
      }),
    );
    for (const scroller of scrollers) {
      const start = scroller.scrollTop;
      const step = Math.max(scroller.clientHeight * 0.9, 40);
      // A list that grows while it scrolls is read for a bounded number of screens.
      for (let screen = 1; screen <= 12 && scroller.scrollTop + scroller.clientHeight < scroller.scrollHeight - 1; screen += 1) {
        scroller.scrollTop = start + screen * step;
        await frames();
        // Only the text this screen shows: reading the whole container each time would be slow.
        const band = scroller.getBoundingClientRect();
        const shown = Array.from(scroller.querySelectorAll("*")).filter((element) => {
          if (!Array.from(element.childNodes).some((node) => node.nodeType === Node.TEXT_NODE && node.textContent.trim())) return false;
          const box = element.getBoundingClientRect();
          return box.height > 0 && box.bottom > band.top && box.top < band.bottom;
        });
        if (shown.length) await run({ include: shown }, contrastOnly);
      }
      scroller.scrollTop = start;
    }
  } finally {
    modals.forEach((dialog, index) => {
      if (places[index] === null) dialog.removeAttribute("style");
      else dialog.setAttribute("style", places[index]);
      dialog.close();
      dialog.showModal();
    });
    if (modals.length && focused && focused.isConnected) focused.focus({ preventScroll: true });
    await frames();
  }

  const lines = found
    .filter((violation) => violation.impact === "serious" || violation.impact === "critical")
    .flatMap((violation) =>
      violation.nodes.map((node) => `${violation.id} ${JSON.stringify(node.target)} ${(node.failureSummary || "").replace(/\s+/g, " ").slice(0, 240)}`),
    );
  return [...new Set(lines)];
};
