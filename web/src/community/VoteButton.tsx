import { ThumbsUp } from "lucide-react";
import { AccessGate } from "../account/AccessGate";
import { bilingual, useLanguage } from "../i18n/language";
import { formatNumber } from "../i18n/format";
import { useVotes, type VoteKind, type VoteStore, type VoteValues } from "./votes";

const VOTE = { en: "vote", tr: "oy vermek" };

/** The up-vote toggle of a topic or reply; it shows this view's vote when one exists. */
export function VoteButton({
  store,
  kind,
  id,
  server,
  label,
  blocked,
}: {
  store: VoteStore;
  kind: VoteKind;
  id: string;
  server: VoteValues;
  label: string;
  /** Called instead of voting, for viewers who may not vote here. */
  blocked?: () => void;
}) {
  useLanguage();
  useVotes(store);
  const { voted, votes } = store.shown(kind, id, server);
  const count = formatNumber(votes);
  const noun = bilingual(votes === 1 ? "vote" : "votes", "oy");
  const notice = store.notice();
  const asked = notice && notice.kind === kind && notice.id === id ? notice.need : null;
  return (
    <>
      <button
        type="button"
        className="community-vote"
        aria-pressed={voted}
        aria-busy={store.entry(kind, id)?.pending || undefined}
        aria-label={
          voted
            ? bilingual(`Remove your vote from ${label}, ${count} ${noun}`, `${label} için oyunu geri al, ${count} oy`)
            : bilingual(`Up-vote ${label}, ${count} ${noun}`, `${label} için oy ver, ${count} oy`)
        }
        onClick={() => (blocked ? blocked() : void store.vote(kind, id, server))}
      >
        <ThumbsUp size={14} strokeWidth={1.5} fill={voted ? "currentColor" : "none"} aria-hidden="true" />
        <span>{count}</span>
      </button>
      {asked ? <AccessGate purpose={VOTE} state={asked} onDismiss={() => store.dismiss()} compact /> : null}
    </>
  );
}
