import { useCallback, useEffect, useRef, useState } from "react";
import { formatMonthYear } from "../i18n/format";
import { bilingual, LanguageStore, useLanguage } from "../i18n/language";
import { useServices } from "../services";
import { useRoot } from "../navigation/rootContext";
import { useAccountList } from "../site/accountList";
import { SITE_HOST } from "../config/site";
import { errorText } from "../site/errors";
import { useSession } from "../site/session";
import { Button } from "../ui/Button";
import { byNewest, initials, sharedRows, siteTime } from "./dashboard";
import type { ListViewer } from "./DashboardParts";
import { FavoritesSection } from "./FavoritesSection";
import { InlineSignInForm, useInlineSignIn } from "./InlineSignIn";
import { OwnBadges } from "./OwnBadges";
import { CommentsSection, TopicsSection } from "./PostSections";
import { SharedSection } from "./SharedSection";
import { useDashboardFavorites } from "./useDashboardFavorites";
import { VerifyPrompt } from "./VerifyPrompt";

export type Section = "favorites" | "topics" | "comments" | "shared";
const SECTIONS: Section[] = ["favorites", "topics", "comments", "shared"];
const SECTION_KEY = "quv.account.section";

function readSection(): Section {
  try {
    const stored = window.sessionStorage.getItem(SECTION_KEY);
    return SECTIONS.includes(stored as Section) ? (stored as Section) : "favorites";
  } catch {
    return "favorites";
  }
}

function writeSection(section: Section): void {
  try {
    window.sessionStorage.setItem(SECTION_KEY, section);
  } catch {
    // The section is only remembered for this window.
  }
}

export type DashboardProps = {
  localAccount?: { name: string; email: string } | null;
  /** The application's sign-in; without one the dashboard shows its own form. */
  signIn?: () => void;
  /** Whether the dashboard is the view shown; it stays mounted while another one is. */
  shown?: boolean;
};

/** The account dashboard: who is signed in, favourites kept with the shelf, own topics, comments and shared skills. */
export function AccountDashboard({ localAccount, signIn, shown = true }: DashboardProps) {
  useLanguage();
  const root = useRoot();
  const { site, desktop, session: store } = useServices();
  const session = useSession(store);
  const user = session.user;
  const signedIn = session.status === "signed-in" && user !== null;
  const [section, setSection] = useState<Section>(readSection);
  const [expanded, setExpanded] = useState<string | null>(null);
  const signInForm = useInlineSignIn(localAccount?.email ?? "");
  const signInEmail = useRef<HTMLInputElement | null>(null);

  const favorites = useDashboardFavorites({
    site,
    desktop,
    store,
    signedIn,
    email: user?.email,
    overview: root.overview,
    favoritesPending: root.favoritesPending,
    toggleFavorite: root.toggleFavorite,
  });
  const topics = useAccountList(useCallback(() => site.siteMyTopics(), [site]), (items) => items.length === 0, store);
  const comments = useAccountList(useCallback(() => site.siteMyComments(), [site]), (items) => items.length === 0, store);
  const products = useAccountList(useCallback(() => site.siteMyProducts(), [site]), (answer) => sharedRows(answer).length === 0, store);
  useReadAgainWhenShown(shown, [topics.reload, comments.reload, products.reload, favorites.shelf.reload]);

  const choose = (next: Section) => {
    setSection(next);
    writeSection(next);
  };

  const name = user?.name || localAccount?.name || (user?.email ?? localAccount?.email ?? "").split("@")[0] || bilingual("Your account", "Hesabın");
  const email = user?.email ?? localAccount?.email ?? "";
  const joined = siteTime(user?.joined);
  const topicList = [...(topics.data ?? [])].sort((a, b) => byNewest(siteTime(a.at), siteTime(b.at)));
  const commentList = [...(comments.data ?? [])].sort((a, b) => byNewest(siteTime(a.at), siteTime(b.at)));
  const viewer: ListViewer = {
    signedIn,
    loadingAccount: !user && session.status === "signing-in",
    onSignIn: signIn ?? (() => signInEmail.current?.focus()),
  };

  const counts: Record<Section, number | null> = {
    favorites: favorites.rows.length,
    topics: signedIn && topics.data ? topics.data.length : null,
    comments: signedIn && comments.data ? comments.data.length : null,
    shared: signedIn && products.data ? sharedRows(products.data).length : null,
  };
  const labels: Record<Section, string> = {
    favorites: bilingual("Favourite skills", "Favori skill’ler"),
    topics: bilingual("Topics I opened", "Açtığım konular"),
    comments: bilingual("My comments", "Yorumlarım"),
    shared: bilingual("Skills I shared", "Paylaştığım skill’ler"),
  };

  const posts = { topicList, commentList, viewer, expanded, setExpanded };
  const content =
    section === "favorites" ? (
      <FavoritesSection favorites={favorites} signedIn={signedIn} />
    ) : section === "topics" ? (
      <TopicsSection topics={topics} {...posts} />
    ) : section === "comments" ? (
      <CommentsSection
        comments={comments}
        {...posts}
        openTopic={(id) => {
          choose("topics");
          setExpanded(id);
        }}
      />
    ) : (
      <SharedSection products={products} viewer={viewer} />
    );

  return (
    <div className="account-dashboard">
      <header className="account-header">
        <span className="account-avatar" aria-hidden="true">
          {initials(user?.name || localAccount?.name || "", email, (text) => text.toLocaleUpperCase(LanguageStore.language() === "tr" ? "tr" : "en"))}
        </span>
        <div>
          <h1 id="account-title" tabIndex={-1}>
            {name}
          </h1>
          {email ? <p>{email}</p> : null}
          {joined !== null ? (
            <p>
              {bilingual(
                `Member since ${formatMonthYear(new Date(joined))}`,
                `${formatMonthYear(new Date(joined))} tarihinden beri üye`,
              )}
            </p>
          ) : null}
          {!user && session.status !== "signing-in" ? <p>{bilingual(`Not signed in to ${SITE_HOST}`, `${SITE_HOST}’a giriş yapılmadı`)}</p> : null}
          {user ? (
            <span className="account-status" data-status={user.emailVerified ? "live" : "review"}>
              {user.emailVerified ? bilingual("Email verified", "E-posta doğrulandı") : bilingual("Email not verified", "E-posta doğrulanmadı")}
            </span>
          ) : null}
          {signedIn ? <OwnBadges userId={user.id} /> : null}
        </div>
      </header>
      {user && !user.emailVerified ? <VerifyPrompt /> : null}
      {session.status === "error" && session.error ? (
        <p className="account-banner" role="alert">
          {errorText(session.error)}
          {user ? bilingual(" Showing what was saved.", " Kayıtlı bilgiler gösteriliyor.") : ""}{" "}
          <Button size="sm" onClick={() => void store.refresh()}>
            {bilingual("Try again", "Tekrar dene")}
          </Button>
        </p>
      ) : null}
      {!user && (session.status !== "signing-in" || signInForm.busy !== null) ? (
        <section className="account-signin">
          <h2>{bilingual(`Sign in to ${SITE_HOST}`, `${SITE_HOST}’a giriş yap`)}</h2>
          <p>
            {bilingual(
              "Your topics, comments and shared skills appear here, and favourites sync with your shelf.",
              "Konuların, yorumların ve paylaştığın skill’ler burada görünür; favoriler rafınla eşitlenir.",
            )}
          </p>
          {signIn ? (
            <Button variant="primary" onClick={signIn}>
              {bilingual("Sign in", "Giriş yap")}
            </Button>
          ) : (
            <InlineSignInForm form={signInForm} emailRef={signInEmail} />
          )}
        </section>
      ) : null}
      <div role="tablist" aria-label={bilingual("Account sections", "Hesap bölümleri")} className="account-tabs">
        {SECTIONS.map((id) => (
          <button key={id} type="button" role="tab" aria-selected={section === id} onClick={() => choose(id)}>
            {labels[id]}
            {counts[id] !== null ? <span className="account-count"> {counts[id]}</span> : null}
          </button>
        ))}
      </div>
      <section role="tabpanel" aria-label={labels[section]}>
        {content}
      </section>
    </div>
  );
}

/**
 * The account's lists are read again whenever the dashboard is opened once more: it stays mounted
 * while other views show, and what the account posted or shared meanwhile belongs in it.
 */
function useReadAgainWhenShown(shown: boolean, reloads: (() => void)[]) {
  const wasShown = useRef(shown);
  const latest = useRef(reloads);
  latest.current = reloads;
  useEffect(() => {
    if (shown && !wasShown.current) for (const reload of latest.current) reload();
    wasShown.current = shown;
  }, [shown]);
}

/** The dashboard as the root mounts it; signing in happens in the dashboard's own form. */
export function AccountView() {
  const root = useRoot();
  return <AccountDashboard shown={root.view === "account"} />;
}
