import { useCallback, useEffect, useRef, useState } from "react";
import { bilingual, pick } from "../i18n/language";
import { CompanionMenu, type MenuAnchor } from "./CompanionMenu";
import { CompanionView } from "./CompanionView";
import { chooseLine, EVENT_LINES, LineSpacer, VIEW_LINES, type SpeechKey } from "./lines";
import { readFigure, readScale, writeFigure, writeScale } from "./storage";

const VIEW_LINE_DELAY_MS = 2600;
const IDLE_LINE_EVERY_MS = 7000;

/** The optional pixel companion along the bottom edge, with its menu; `cheers` grows by one per finished install job. */
export function Companion({ view, cheers }: { view: string; cheers: number }) {
  const [figure, setFigure] = useState<string | null>(() => readFigure());
  const [scale, setScale] = useState<1 | 2>(() => readScale());
  const [menu, setMenu] = useState<MenuAnchor | null>(null);
  const host = useRef<HTMLDivElement>(null);
  const companion = useRef<CompanionView | null>(null);
  const spacer = useRef(new LineSpacer(performance.now()));
  const viewRef = useRef(view);
  viewRef.current = view;

  const sayEvent = useCallback((key: SpeechKey) => {
    if (!spacer.current.take("event", performance.now())) return;
    const line = chooseLine(EVENT_LINES[key], Math.random);
    if (line) companion.current?.say(pick(line));
  }, []);

  const tryViewLine = useCallback((chance: number) => {
    if (Math.random() >= chance) return;
    const line = chooseLine(VIEW_LINES[viewRef.current], Math.random);
    if (line && spacer.current.take("view", performance.now())) companion.current?.say(pick(line));
  }, []);

  const openMenu = useCallback((returnTo: HTMLElement | null) => {
    setMenu({ returnTo, figure: companion.current?.rect() ?? null });
  }, []);

  const on = figure !== null;
  useEffect(() => {
    if (!on || !host.current) return;
    const created = new CompanionView(host.current, readFigure() ?? "claude", readScale(), { speech: sayEvent, hold: () => openMenu(null) });
    companion.current = created;
    return () => {
      created.destroy();
      companion.current = null;
    };
    // Figure and size changes reach the living view below; it is rebuilt only when the companion turns on.
  }, [on, sayEvent, openMenu]);

  useEffect(() => {
    if (figure) companion.current?.setFigure(figure);
  }, [figure]);
  useEffect(() => companion.current?.setScale(scale), [scale]);
  useEffect(() => {
    if (cheers) companion.current?.cheer();
  }, [cheers]);

  useEffect(() => {
    const timer = window.setTimeout(() => tryViewLine(0.25), VIEW_LINE_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, [view, tryViewLine]);
  useEffect(() => {
    const timer = window.setInterval(() => {
      if (companion.current?.idle()) tryViewLine(0.12);
    }, IDLE_LINE_EVERY_MS);
    return () => window.clearInterval(timer);
  }, [tryViewLine]);

  useEffect(() => {
    const onPet = (event: Event) => {
      const detail = (event as CustomEvent<{ say?: string; ms?: number; react?: string }>).detail ?? {};
      if (typeof detail.say === "string") companion.current?.say(detail.say, typeof detail.ms === "number" ? detail.ms : 2400);
      else if (typeof detail.react === "string") companion.current?.react(detail.react);
    };
    const onMenu = (event: Event) => {
      const detail = (event as CustomEvent<{ returnTo?: HTMLElement | null }>).detail;
      openMenu(detail?.returnTo instanceof HTMLElement ? detail.returnTo : null);
    };
    window.addEventListener("quv:pet", onPet);
    window.addEventListener("quv:companion-menu", onMenu);
    return () => {
      window.removeEventListener("quv:pet", onPet);
      window.removeEventListener("quv:companion-menu", onMenu);
    };
  }, [openMenu]);

  const closeMenu = useCallback(() => {
    const returnTo = menu?.returnTo;
    setMenu(null);
    if (returnTo?.isConnected) returnTo.focus();
  }, [menu]);

  const choose = (id: string | null) => {
    writeFigure(id);
    setFigure(id);
    window.dispatchEvent(new CustomEvent("quv:companion-change", { detail: id }));
    if (!id) return;
    window.setTimeout(() => {
      companion.current?.react("hello");
      companion.current?.say(bilingual("You picked me!", "Beni seçtin!"));
    }, 120);
  };

  return (
    <>
      <div className="companion-host" ref={host} />
      {menu ? (
        <CompanionMenu
          anchor={menu}
          figure={figure}
          scale={scale}
          onChoose={choose}
          onScale={(value) => {
            writeScale(value);
            setScale(value);
          }}
          onClose={closeMenu}
        />
      ) : null}
    </>
  );
}
