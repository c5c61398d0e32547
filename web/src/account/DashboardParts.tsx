// The pieces the account dashboard's sections share: the status of a site list, the empty note and
// the date of a row.
import { formatDayMonth, formatShortDate } from "../i18n/format";
import { bilingual } from "../i18n/language";
import type { AccountListState } from "../site/accountList";
import { SITE_HOST } from "../config/site";
import { errorText, isOutOfReach, type SiteError } from "../site/errors";
import { Button } from "../ui/Button";
import { Skeleton } from "../ui/feedback";

/** A row's date: day and month this year, with the year before. */
export function dateText(at: number | null): string {
  if (at === null) return "—";
  const date = new Date(at);
  return date.getFullYear() === new Date().getFullYear() ? formatDayMonth(date) : formatShortDate(date);
}

function failureTitle(error: SiteError): string {
  if (isOutOfReach(error)) return bilingual(`${SITE_HOST} is out of reach`, `${SITE_HOST}’a ulaşılamıyor`);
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

function LoadingNote({ text }: { text: string }) {
  return (
    <div role="status" className="account-loading">
      {text}
      <Skeleton shape="block" height={40} />
    </div>
  );
}

/** Who sees a list of the site: the signed-in account, nobody yet (loading) or nobody (signed out). */
export type ListViewer = { signedIn: boolean; loadingAccount: boolean; onSignIn: () => void };

type StatusProps<T> = {
  list: AccountListState<T>;
  viewer: ListViewer;
  /** Where the list lives, for a signed-out viewer. */
  signedOutText: string;
  loadingText: string;
};

/** Above a list of the site: the way to sign in, the account or list loading, or the list's failure. */
export function ListStatus<T>({ list, viewer, signedOutText, loadingText }: StatusProps<T>) {
  const { signedIn, loadingAccount } = viewer;
  return (
    <>
      {!signedIn && !loadingAccount ? (
        <div className="account-empty">
          <p>{signedOutText}</p>
          <p>{bilingual("Sign in above to see it here.", "Burada görmek için yukarıdan giriş yap.")}</p>
          <Button onClick={viewer.onSignIn}>{bilingual("Sign in", "Giriş yap")}</Button>
        </div>
      ) : null}
      {loadingAccount ? <LoadingNote text={bilingual("Loading your account", "Hesabın yükleniyor")} /> : null}
      {signedIn && list.status === "loading" && !list.data ? <LoadingNote text={loadingText} /> : null}
      {signedIn ? <ListFailure list={list} /> : null}
    </>
  );
}

/** An empty section with the way to fill it. */
export function EmptyNote({ title, body, action, onAction }: { title: string; body: string; action: string; onAction: () => void }) {
  return (
    <div className="account-empty">
      <h3>{title}</h3>
      <p>{body}</p>
      <Button onClick={onAction}>{action}</Button>
    </div>
  );
}
