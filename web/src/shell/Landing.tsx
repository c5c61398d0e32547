import { useRef } from "react";
import { bilingual, useLanguage } from "../i18n/language";
import { formatCompactLong } from "../i18n/format";
import { SignInCard } from "../account/SignInCard";
import type { DesktopApi } from "../desktop/api";
import { CrewScene, type SceneReactions } from "../landing/CrewScene";
import { DotHeadline } from "../landing/DotHeadline";
import { LanguageButton, ThemeButton } from "./Chrome";
import { Wordmark } from "./Wordmark";

const SKILLS_AND_SERVERS = 2_300_000;

/** The signed-out entry screen: a bar that can move the window, what the application does, the sign-in card and the crew scene. */
export function Landing({
  desktop,
  onSignedIn,
  onAccount,
  onPreview,
  theme,
  onToggleTheme,
}: {
  desktop: DesktopApi;
  /** The sign-in answered: called before the celebration plays. */
  onSignedIn?: () => void;
  onAccount: (account: { name: string; email: string }) => void;
  onPreview?: () => void;
  theme: "light" | "dark";
  onToggleTheme: () => void;
}) {
  useLanguage();
  const reactions = useRef<SceneReactions | null>(null);
  const cardRef = useRef<HTMLDivElement | null>(null);
  return (
    <div className="landing">
      <CrewScene reactions={reactions} cardRef={cardRef} />
      <header
        className="landing-bar"
        data-drag-region="deep"
        onMouseDown={(event) => {
          if (!desktop.inHost || event.button !== 0 || (event.target as HTMLElement).closest("button, a")) return;
          void desktop.window(event.detail === 2 ? "maximize" : "drag");
        }}
      >
        <Wordmark />
        <div className="landing-tools">
          <LanguageButton variant="landing" />
          <ThemeButton theme={theme} onToggle={onToggleTheme} />
        </div>
      </header>
      <main className="landing-main">
        <section className="landing-hero">
          <p className="landing-kicker">{bilingual("The skill store for AI agents", "Yapay zekâ ajanları için yetenek mağazası")}</p>
          <h2 className="landing-headline">
            {bilingual("Give your agents", "Ajanların için")} <DotHeadline text={bilingual("a new skill.", "yeni bir yetenek.")} />
          </h2>
          <p className="landing-lede">
            {bilingual(
              "Find a skill or MCP server and install it in the agent you already use.",
              "Bir skill ya da MCP sunucusu bul, zaten kullandığın ajana kur.",
            )}
          </p>
          <ul className="landing-proof">
            <li>
              <strong>{formatCompactLong(SKILLS_AND_SERVERS)}</strong> {bilingual("skills and MCP servers", "skill ve MCP sunucusu")}
            </li>
            <li>{bilingual("Works with Claude Code, Codex, Cursor, Gemini CLI and more", "Claude Code, Codex, Cursor, Gemini CLI ve daha fazlasıyla çalışır")}</li>
            <li>{bilingual("See the exact source before you install", "Kurmadan önce kaynağın tam halini gör")}</li>
          </ul>
        </section>
        <div className="landing-card" ref={cardRef}>
          <SignInCard
            onAccount={onAccount}
            onPreview={onPreview}
            onTyping={() => reactions.current?.typed()}
            onRefused={() => reactions.current?.puzzled()}
            celebrate={() => reactions.current?.cheer() ?? Promise.resolve()}
            onThrough={onSignedIn}
          />
        </div>
      </main>
    </div>
  );
}
