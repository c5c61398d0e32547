import { bilingual } from "../../i18n/language";
import type { SiteError } from "../../site/errors";
import { Button } from "../../ui/Button";
import { Skeleton } from "../../ui/feedback";
import { communityErrorText, notOpenYet } from "../errors";

// What a list of the official community shows when its read failed: a quiet
// note while the site has not opened the list, else the failure with a retry.
export function ListFailure({ error, closedTitle, closedBody, failed, retry }: {
  error: SiteError;
  closedTitle: string;
  closedBody: string;
  failed: string;
  retry: () => void;
}) {
  if (notOpenYet(error))
    return (
      <section className="manage-empty">
        <h3>{closedTitle}</h3>
        <p>{closedBody}</p>
      </section>
    );
  return (
    <section className="manage-empty">
      <p className="manage-error">{`${failed} ${communityErrorText(error)}`}</p>
      <Button onClick={retry}>{bilingual("Try again", "Yeniden dene")}</Button>
    </section>
  );
}

/** What a list of the official community shows while it loads: a few placeholder rows. */
export function ListLoading({ count, className }: { count: number; className: string }) {
  return (
    <section aria-busy="true" className={className}>
      {Array.from({ length: count }, (_, index) => (
        <Skeleton key={index} width="100%" height={72} />
      ))}
    </section>
  );
}
