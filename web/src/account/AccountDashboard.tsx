import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { UsageStatsList } from "../catalog/UsageStatsList";
import type { CatalogItem, UsageStats } from "../desktop/types";
import { countLabel, formatDayMonth } from "../i18n/format";
import { bilingual, LanguageStore, useLanguage } from "../i18n/language";
import { useServices } from "../services";
import { useRoot } from "../shell/rootContext";
import { useAccountList, type AccountListState } from "../site/accountList";
import { SITE_HOST } from "../site/config";
import { errorText, toSiteError, type SiteError } from "../site/errors";
import { useSession } from "../site/session";
import { Button } from "../ui/Button";
import { InstallButton } from "../ui/InstallButton";
import { Skeleton } from "../ui/feedback";
import { byNewest, commentTitle, favoriteRows, initials, knownItem, sharedRows, siteTime, type SharedRow } from "./dashboard";
import { InlineSignInForm, useInlineSignIn } from "./InlineSignIn";
import { OwnBadges } from "./OwnBadges";
import { dashboardMerge, readShelf, type ShelfItem } from "./shelfSync";

export type Section = "favorites" | "topics" | "comments" | "shared";
const SECTIONS: Section[] = ["favorites", "topics", "comments", "shared"];
const SECTION_KEY = "quv.account.section";
const DETAILS_AT_ONCE = 60;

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

function dateText(at: number | null): string {
  if (at === null) return "—";
  const date = new Date(at);
  return date.getFullYear() === new Date().getFullYear() ? formatDayMonth(date) : new Intl.DateTimeFormat(LanguageStore.language() === "tr" ? "tr-TR" : "en-GB", { day: "numeric", month: "short", year: "numeric" }).format(date);
}

function failureTitle(error: SiteError): string {
  if (error.kind === "offline" || error.kind === "timeout") return bilingual(`${SITE_HOST} is out of reach`, `${SITE_HOST}’a ulaşılamıyor`);
  if (error.kind === "rateLimited") return bilingual("Slow down a little", "Biraz yavaşla");
  if (error.kind === "emailUnverified") return bilingual("Verify your email first", "Önce e-postanı doğrula");
  return bilingual("This did not load", "Bu yüklenemedi");
}

/** A failed list: a full block without data, a compact banner above kept data. */
function ListFailure<T>({ list }: { list: AccountListState<T> }) {
  if (list.status !== "error" || !list.error) return null;
  const retry =
    list.error.kind === "emailUnverified" ? null : (
      <Button size="sm" onClick={list.reload}>
        {bilingual("Try again", "Tekrar dene")}
      </Button>
    );
  if (list.data !== null)
    return (
      <p className="account-banner" role="alert">
        {errorText(list.error)} {retry}
      </p>
    );
  return (
    <div className="account-error" role="alert">
      <strong>{failureTitle(list.error)}</strong>
      <p>{errorText(list.error)}</p>
      {retry}
    </div>
  );
}

const asList = (value: unknown): Record<string, unknown>[] => {
  const items = Array.isArray(value) ? value : Array.isArray((value as { items?: unknown })?.items) ? (value as { items: unknown[] }).items : [];
  return items.filter((item): item is Record<string, unknown> => item !== null && typeof item === "object");
};

const CHANNELS: Record<string, [string, string]> = {
  genel: ["General", "Genel"],
  yardim: ["Help", "Yardım"],
  vitrin: ["Showcase", "Vitrin"],
  benchmark: ["Benchmark", "Benchmark"],
  fikir: ["Ideas", "Fikirler"],
  duyuru: ["Announcements", "Duyurular"],
};
const KINDS: Record<string, [string, string]> = { Yorum: ["Comment", "Yorum"], Soru: ["Question", "Soru"], Paylaşım: ["Share", "Paylaşım"], Yanıt: ["Reply", "Yanıt"] };
const word = (table: Record<string, [string, string]>, key: string) => (table[key] ? bilingual(...table[key]) : key);

/** Whether a comment of the user was written under the given community topic. */
function isCommentOn(comment: Record<string, unknown>, topicId: string): boolean {
  const place = (comment.place ?? {}) as { kind?: string; id?: string };
  return place.kind === "topic" && place.id === topicId;
}

/** The user's own comments under an expanded topic, newest first. */
function TopicReplies({ replies }: { replies: Record<string, unknown>[] }) {
  if (replies.length === 0) return null;
  return (
    <div className="account-topic-replies">
      <h4>{bilingual("Your replies here", "Buradaki yanıtların")}</h4>
      <ul>
        {replies.map((reply) => (
          <li key={String(reply.id ?? "")}>
            <span>{commentTitle(String(reply.text ?? ""))}</span>
            <span className="account-row-meta">{dateText(siteTime(reply.at))}</span>
          </li>
        ))}
      </ul>
    </div>
  );
}

const STATUS_TEXT: Record<SharedRow["status"], [string, string]> = {
  review: ["In review", "İncelemede"],
  live: ["Live", "Yayında"],
  rejected: ["Rejected", "Reddedildi"],
  unknown: ["Unknown", "Bilinmiyor"],
};

export type DashboardProps = {
  localAccount?: { name: string; email: string } | null;
  /** The application's sign-in; without one the dashboard shows its own form. */
  signIn?: () => void;
};

/** The account dashboard: who is signed in, favourites kept with the shelf, own topics, comments and shared skills. */
export function AccountDashboard({ localAccount, signIn }: DashboardProps) {
  useLanguage();
  const root = useRoot();
  const { site, desktop, session: store } = useServices();
  const session = useSession(store);
  const user = session.user;
  const signedIn = session.status === "signed-in" && user !== null;
  const [section, setSection] = useState<Section>(readSection);
  const [removed, setRemoved] = useState<ReadonlySet<string>>(new Set());
  const [removing, setRemoving] = useState<string | null>(null);
  const [removeError, setRemoveError] = useState<string | null>(null);
  const [expanded, setExpanded] = useState<string | null>(null);
  const [fetched, setFetched] = useState<ReadonlyMap<string, CatalogItem | null>>(new Map());
  const asked = useRef(new Set<string>());
  const merged = useRef(false);
  const signInForm = useInlineSignIn(localAccount?.email ?? "");
  const signInEmail = useRef<HTMLInputElement | null>(null);

  const shelf = useAccountList(useCallback(async () => readShelf(await site.siteShelf()), [site]), (items: ShelfItem[]) => items.length === 0, store);
  const topics = useAccountList(useCallback(async () => asList(await site.siteMyTopics()), [site]), (items) => items.length === 0, store);
  const comments = useAccountList(useCallback(async () => asList(await site.siteMyComments()), [site]), (items) => items.length === 0, store);
  const products = useAccountList(useCallback(() => site.siteMyProducts(), [site]), (answer) => sharedRows(answer).length === 0, store);

  const overview = root.overview;
  const favorites = useMemo(() => overview?.favorites ?? [], [overview]);

  useEffect(() => {
    if (merged.current || !signedIn || !user?.email || shelf.status !== "ready" || !shelf.data) return;
    merged.current = true;
    void dashboardMerge(user.email, favorites, shelf.data, site).then((reload) => reload && shelf.reload());
  }, [signedIn, user?.email, shelf.status, shelf.data, favorites, site, shelf]);

  const details = useCallback(
    (id: string) => {
      const record = overview?.installed.find((entry) => entry.itemId === id);
      const featured = overview?.featured.find((item) => item.id === id) ?? fetched.get(id) ?? undefined;
      if (featured) return knownItem(featured);
      if (record) return { name: record.name, kind: record.type };
      return undefined;
    },
    [overview, fetched],
  );

  const shelfItems = shelf.data ?? [];
  const rows = favoriteRows(favorites, shelfItems, overview?.installed ?? [], details, removed);

  useEffect(() => {
    const unknown = rows
      .map((row) => row.appId)
      .filter((id): id is string => id !== null && !asked.current.has(id) && details(id) === undefined)
      .slice(0, DETAILS_AT_ONCE);
    for (const id of unknown) {
      asked.current.add(id);
      desktop.item(id).then(
        (item) => setFetched((current) => new Map(current).set(id, (item as CatalogItem | null) ?? null)),
        () => setFetched((current) => new Map(current).set(id, null)),
      );
    }
  }, [rows.map((row) => row.appId).join(" "), desktop, details]); // eslint-disable-line react-hooks/exhaustive-deps

  const choose = (next: Section) => {
    setSection(next);
    writeSection(next);
  };

  const removeRow = async (row: (typeof rows)[number]) => {
    setRemoving(row.key);
    setRemoveError(null);
    setRemoved((current) => new Set(current).add(row.key));
    try {
      if (row.appId && favorites.includes(row.appId)) await root.toggleFavorite(row.appId);
      if (signedIn && row.slug && row.origin !== "app") {
        await site.siteShelfRemove(row.slug);
        shelf.reload();
      }
    } catch (failure) {
      const error = toSiteError(failure);
      setRemoveError(error.kind === "internal" && error.message ? error.message : errorText(error));
    } finally {
      setRemoving(null);
    }
  };

  const name = user?.name || localAccount?.name || (user?.email ?? localAccount?.email ?? "").split("@")[0] || bilingual("Your account", "Hesabın");
  const email = user?.email ?? localAccount?.email ?? "";
  const joined = siteTime(user?.joined);
  const shared = products.data ? sharedRows(products.data) : [];
  const topicList = [...(topics.data ?? [])].sort((a, b) => byNewest(siteTime(a.at), siteTime(b.at)));
  const commentList = [...(comments.data ?? [])].sort((a, b) => byNewest(siteTime(a.at), siteTime(b.at)));
  const loadingAccount = !user && session.status === "signing-in";

  const counts: Record<Section, number | null> = {
    favorites: rows.length,
    topics: signedIn && topics.data ? topics.data.length : null,
    comments: signedIn && comments.data ? comments.data.length : null,
    shared: signedIn && products.data ? shared.length : null,
  };
  const labels: Record<Section, string> = {
    favorites: bilingual("Favourite skills", "Favori skill’ler"),
    topics: bilingual("Topics I opened", "Açtığım konular"),
    comments: bilingual("My comments", "Yorumlarım"),
    shared: bilingual("Skills I shared", "Paylaştığım skill’ler"),
  };

  const signedOutNote = (text: string) => (
    <div className="account-empty">
      <p>{text}</p>
      <p>{bilingual("Sign in above to see it here.", "Burada görmek için yukarıdan giriş yap.")}</p>
      <Button onClick={signIn ?? (() => signInEmail.current?.focus())}>{bilingual("Sign in", "Giriş yap")}</Button>
    </div>
  );
  const loadingNote = (text: string) => (
    <div role="status" className="account-loading">
      {text}
      <Skeleton shape="block" height={40} />
    </div>
  );
  const empty = (title: string, body: string, action: string, onAction: () => void) => (
    <div className="account-empty">
      <h3>{title}</h3>
      <p>{body}</p>
      <Button onClick={onAction}>{action}</Button>
    </div>
  );

  let content: React.ReactNode;
  if (section === "favorites")
    content = (
      <>
        <p className="account-intro">{bilingual(`Skills and MCP servers you starred, here and on your ${SITE_HOST} shelf.`, `Burada ve ${SITE_HOST} rafında yıldızladığın skill ve MCP sunucuları.`)}</p>
        {shelf.status === "error" && shelf.error ? (
          <p className="account-banner" role="alert">
            {errorText(shelf.error)}{" "}
            <Button size="sm" onClick={shelf.reload}>
              {bilingual("Try again", "Tekrar dene")}
            </Button>
          </p>
        ) : null}
        {removeError ? <p className="account-banner" role="alert">{removeError}</p> : null}
        {rows.length === 0
          ? empty(bilingual("No favourites yet", "Henüz favori yok"), bilingual("Star a skill in the library to keep it here.", "Burada tutmak için kütüphanede bir skill’i yıldızla."), bilingual("Open the library", "Kütüphaneyi aç"), () => root.navigate("library"))
          : (
            <ul className="account-list">
              {rows.map((row) => (
                <li key={row.key}>
                  {row.appId ? (
                    <button type="button" className="account-row-title" onClick={() => void root.openTool(row.appId!)}>
                      {row.name}
                    </button>
                  ) : (
                    <span className="account-row-title">{row.name}</span>
                  )}
                  <span className="account-row-meta">
                    {[
                      row.publisher,
                      row.type === "mcp" ? bilingual("MCP server", "MCP sunucusu") : row.type === "skill" ? "Skill" : "",
                      signedIn
                        ? row.origin === "both"
                          ? bilingual("Synced with your shelf", "Rafınla eşitli")
                          : row.origin === "site"
                            ? bilingual(`From your ${SITE_HOST} shelf`, `${SITE_HOST} rafından`)
                            : bilingual("This computer only", "Yalnızca bu bilgisayarda")
                        : "",
                    ]
                      .filter(Boolean)
                      .join(" · ")}
                  </span>
                  <UsageStatsList stats={row.stats as UsageStats | undefined} language={LanguageStore.language() === "tr" ? "tr" : "en"} />
                  {row.appId ? (
                    <InstallButton
                      size="sm"
                      name={row.name}
                      state={row.installed ? "installed" : row.installable ? "install" : "inspect"}
                      onClick={() => void root.openTool(row.appId!)}
                    />
                  ) : null}
                  <Button
                    size="sm"
                    variant="ghost"
                    disabled={removing === row.key}
                    aria-label={bilingual(`Remove ${row.name} from favourites`, `${row.name} favorilerden çıkar`)}
                    title={bilingual("Remove from favourites", "Favorilerden çıkar")}
                    onClick={() => void removeRow(row)}
                  >
                    ×
                  </Button>
                </li>
              ))}
            </ul>
          )}
      </>
    );
  else if (section === "topics")
    content = (
      <>
        <p className="account-intro">{bilingual("Community topics you started, newest first.", "Toplulukta açtığın konular, en yenisi önce.")}</p>
        {!signedIn && !loadingAccount ? signedOutNote(bilingual(`Your topics live on ${SITE_HOST}`, `Konuların ${SITE_HOST}’da`)) : null}
        {loadingAccount ? loadingNote(bilingual("Loading your account", "Hesabın yükleniyor")) : null}
        {signedIn && topics.status === "loading" && !topics.data ? loadingNote(bilingual("Loading your topics", "Konuların yükleniyor")) : null}
        {signedIn ? <ListFailure list={topics} /> : null}
        {signedIn && topics.data && topicList.length === 0
          ? empty(bilingual("You have not opened a topic yet", "Henüz konu açmadın"), bilingual("Ask a question or show your work in Community.", "Toplulukta soru sor ya da çalışmanı göster."), bilingual("Open a topic", "Konu aç"), () => root.navigate("community"))
          : null}
        {signedIn && topicList.length > 0 ? (
          <ul className="account-list">
            {topicList.map((topic) => {
              const id = String(topic.id ?? "");
              const replies = Number(topic.replies ?? 0);
              return (
                <li key={id}>
                  <button type="button" className="account-row-title" aria-expanded={expanded === id} onClick={() => setExpanded(expanded === id ? null : id)}>
                    {String(topic.title ?? "")}
                  </button>
                  <span className="account-row-meta">
                    {[
                      word(CHANNELS, String(topic.channel ?? "")),
                      countLabel(replies, ["reply", "replies"], "yanıt"),
                      countLabel(Number(topic.votes ?? 0), ["vote", "votes"], "oy"),
                      topic.solved ? bilingual("Solved", "Çözüldü") : "",
                      topic.locked ? bilingual("Locked", "Kilitli") : "",
                      dateText(siteTime(topic.at)),
                    ]
                      .filter(Boolean)
                      .join(" · ")}
                  </span>
                  {expanded === id ? (
                    <div className="account-expanded">
                      <p>{String(topic.body ?? "")}</p>
                      <TopicReplies replies={commentList.filter((comment) => isCommentOn(comment, id))} />
                      <Button size="sm" onClick={() => root.navigate("community")}>
                        {bilingual("Go to Community", "Topluluğa git")}
                      </Button>
                    </div>
                  ) : null}
                </li>
              );
            })}
          </ul>
        ) : null}
      </>
    );
  else if (section === "comments")
    content = (
      <>
        <p className="account-intro">{bilingual("Comments, questions and replies you wrote, newest first.", "Yazdığın yorum, soru ve yanıtlar, en yenisi önce.")}</p>
        {!signedIn && !loadingAccount ? signedOutNote(bilingual(`Your comments live on ${SITE_HOST}`, `Yorumların ${SITE_HOST}’da`)) : null}
        {loadingAccount ? loadingNote(bilingual("Loading your account", "Hesabın yükleniyor")) : null}
        {signedIn && comments.status === "loading" && !comments.data ? loadingNote(bilingual("Loading your comments", "Yorumların yükleniyor")) : null}
        {signedIn ? <ListFailure list={comments} /> : null}
        {signedIn && comments.data && commentList.length === 0
          ? empty(bilingual("No comments yet", "Henüz yorum yok"), bilingual("Say what worked for you under a skill you use.", "Kullandığın bir skill’in altına neyin işe yaradığını yaz."), bilingual("Open the library", "Kütüphaneyi aç"), () => root.navigate("library"))
          : null}
        {signedIn && commentList.length > 0 ? (
          <ul className="account-list">
            {commentList.map((comment) => {
              const id = `c:${String(comment.id ?? "")}`;
              const place = (comment.place ?? {}) as { kind?: string; id?: string };
              const topicTitle = place.kind === "topic" ? String(topicList.find((topic) => topic.id === place.id)?.title ?? bilingual("A community topic", "Bir topluluk konusu")) : "";
              const where =
                place.kind === "topic"
                  ? bilingual(`in ${topicTitle}`, `${topicTitle} konusunda`)
                  : place.kind === "product"
                    ? bilingual(`on ${String(comment.product ?? "") || "A paid skill"}`, `${String(comment.product ?? "") || "Ücretli bir skill"} altında`)
                    : place.id
                      ? bilingual(`on ${place.id}`, `${place.id} altında`)
                      : "";
              return (
                <li key={id}>
                  <button type="button" className="account-row-title" aria-expanded={expanded === id} onClick={() => setExpanded(expanded === id ? null : id)}>
                    {expanded === id ? String(comment.text ?? "") : commentTitle(String(comment.text ?? ""))}
                  </button>
                  <span className="account-row-meta">
                    {[word(KINDS, String(comment.kind ?? "")), where, countLabel(Number(comment.votes ?? 0), ["vote", "votes"], "oy"), dateText(siteTime(comment.at))].filter(Boolean).join(" · ")}
                  </span>
                  {expanded === id && place.kind === "skill" && place.id ? (
                    <Button size="sm" onClick={() => void root.openTool(`quv-live:${place.id}`)}>
                      {bilingual("Open skill", "Skill’i aç")}
                    </Button>
                  ) : null}
                  {expanded === id && place.kind === "topic" ? (
                    <Button
                      size="sm"
                      onClick={() => {
                        choose("topics");
                        setExpanded(place.id ?? null);
                      }}
                    >
                      {bilingual("Open topic", "Konuyu aç")}
                    </Button>
                  ) : null}
                </li>
              );
            })}
          </ul>
        ) : null}
      </>
    );
  else
    content = (
      <>
        <p className="account-intro">{bilingual("Skills you published or sent for review, with their status.", "Yayımladığın ya da incelemeye gönderdiğin skill’ler ve durumları.")}</p>
        {!signedIn && !loadingAccount ? signedOutNote(bilingual(`Your shared skills live on ${SITE_HOST}`, `Paylaştığın skill’ler ${SITE_HOST}’da`)) : null}
        {loadingAccount ? loadingNote(bilingual("Loading your account", "Hesabın yükleniyor")) : null}
        {signedIn && products.status === "loading" && !products.data ? loadingNote(bilingual("Loading your skills", "Skill’lerin yükleniyor")) : null}
        {signedIn ? <ListFailure list={products} /> : null}
        {signedIn && products.data?.productsNeedVerification ? (
          <p className="account-banner">{bilingual("Verify your email to see your paid skills here.", "Ücretli skill’lerini burada görmek için e-postanı doğrula.")}</p>
        ) : null}
        {signedIn && products.data && shared.length === 0
          ? empty(bilingual("You have not shared a skill yet", "Henüz skill paylaşmadın"), bilingual("Share a GitHub repo for free or sell a skill for credits.", "Bir GitHub reposunu ücretsiz paylaş ya da bir skill’i krediyle sat."), bilingual("New skill", "Yeni skill"), () => root.navigate("developer"))
          : null}
        {signedIn && shared.length > 0 ? (
          <ul className="account-list">
            {shared.map((row) => (
              <li key={row.key}>
                <span className="account-row-title">{row.title}</span>
                <span className="account-status" data-status={row.status}>
                  {bilingual(...STATUS_TEXT[row.status])}
                </span>
                <span className="account-row-meta">
                  {row.kind === "free"
                    ? [row.detail, bilingual("Free · GitHub repo", "Ücretsiz · GitHub reposu"), countLabel(row.agents.length, ["agent", "agents"], "ajan")].join(" · ")
                    : [
                        bilingual(`${row.price} credits`, `${row.price} kredi`),
                        row.status === "live" ? countLabel(row.sales, ["sale", "sales"], "satış") : "",
                        row.status === "live" ? countLabel(row.saves, ["save", "saves"], "kayıt") : "",
                      ]
                        .filter(Boolean)
                        .join(" · ")}
                </span>
                {row.status === "rejected" ? (
                  <span className="account-reason">
                    {row.reason ? bilingual(`Reason: ${row.reason}`, `Neden: ${row.reason}`) : bilingual("No reason was given. Edit and send it again.", "Neden belirtilmedi. Düzenleyip yeniden gönder.")}
                  </span>
                ) : null}
                {row.kind === "paid" ? (
                  <Button size="sm" onClick={() => root.navigate("developer")}>
                    {bilingual("Edit", "Düzenle")}
                  </Button>
                ) : null}
              </li>
            ))}
          </ul>
        ) : null}
      </>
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
                `Member since ${new Intl.DateTimeFormat("en-US", { month: "long", year: "numeric" }).format(new Date(joined))}`,
                `${new Intl.DateTimeFormat("tr-TR", { month: "long", year: "numeric" }).format(new Date(joined))} tarihinden beri üye`,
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

function VerifyPrompt() {
  const { session: store } = useServices();
  const [phase, setPhase] = useState<"idle" | "sending" | "sent" | "verifying">("idle");
  const [link, setLink] = useState("");
  const [error, setError] = useState<string | null>(null);
  const send = async () => {
    setPhase("sending");
    setError(null);
    try {
      await store.resendVerification(LanguageStore.language());
      setPhase("sent");
    } catch (failure) {
      setError(errorText(toSiteError(failure)));
      setPhase("idle");
    }
  };
  const verify = async () => {
    setPhase("verifying");
    setError(null);
    try {
      await store.verifyEmail(link.trim());
    } catch (failure) {
      setError(errorText(toSiteError(failure)));
      setPhase("sent");
    }
  };
  return (
    <section className="account-verify">
      <p>{bilingual("Verify your email to open topics and share paid skills.", "Konu açmak ve ücretli skill paylaşmak için e-postanı doğrula.")}</p>
      {phase === "idle" || phase === "sending" ? (
        <Button loading={phase === "sending"} onClick={() => void send()}>
          {bilingual("Send verification email", "Doğrulama e-postası gönder")}
        </Button>
      ) : (
        <div className="account-verify-link">
          <label htmlFor="account-verify-link">{bilingual("Paste the link from the email", "E-postadaki bağlantıyı yapıştır")}</label>
          <input id="account-verify-link" value={link} onChange={(event) => setLink(event.target.value)} />
          <small>{bilingual("We sent it to your inbox. It works for 24 hours.", "Gelen kutuna gönderdik. 24 saat geçerli.")}</small>
          <Button disabled={!link.trim()} loading={phase === "verifying"} onClick={() => void verify()}>
            {bilingual("Verify", "Doğrula")}
          </Button>
        </div>
      )}
      {error ? <p className="account-error" role="alert">{error}</p> : null}
    </section>
  );
}

/** The dashboard as the root mounts it; signing in happens in the dashboard's own form. */
export function AccountView() {
  return <AccountDashboard />;
}
