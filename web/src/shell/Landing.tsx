import { bilingual, useLanguage } from "../i18n/language";
import { SignInCard } from "../account/SignInCard";
import type { DesktopApi } from "../desktop/api";
import { LanguageButton, ThemeButton } from "./Chrome";
import { Wordmark } from "./Wordmark";

/** The signed-out entry screen: a bar that can move the window, the headline and the sign-in card. */
export function Landing({
  desktop,
  onAccount,
  onPreview,
  theme,
  onToggleTheme,
}: {
  desktop: DesktopApi;
  onAccount: (account: { name: string; email: string }) => void;
  onPreview?: () => void;
  theme: "light" | "dark";
  onToggleTheme: () => void;
}) {
  useLanguage();
  return (
    <div className="landing">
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
          <h2 className="landing-headline">
            {bilingual("Teach your agents ", "Ajanlarına ")}
            <em>{bilingual("a new skill.", "yeni bir yetenek.")}</em>
            {bilingual("", " kazandır.")}
          </h2>
        </section>
        <SignInCard onAccount={onAccount} onPreview={onPreview} />
      </main>
    </div>
  );
}
