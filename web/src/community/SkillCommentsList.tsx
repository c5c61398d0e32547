import { useEffect, useState } from "react";
import { bilingual, useLanguage } from "../i18n/language";
import { communityMemberLabel } from "../site/community";
import { toSiteError } from "../site/errors";
import { Button } from "../ui/Button";
import { EmptyState, Skeleton } from "../ui/feedback";
import type { CommunityShare } from "./CommunityView";
import { ErrorBlock, StaffMark, When } from "./display";
import { communityErrorText } from "./errors";
import { ReplyBox } from "./ReplyBox";
import { useReplies } from "./replies";
import { LocalReplyRow, type ReplyRecord } from "./TopicThread";
import { VoteButton } from "./VoteButton";

/** A comment that is itself a reply takes no replies. */
export function isReplyKind(kind: string | null | undefined): boolean {
  return ["yanıt", "yanit", "reply"].includes((kind ?? "").toLocaleLowerCase("tr"));
}

/** The recent comments people left on skills, with votes and replies. */
export function SkillCommentsList({ share, load }: { share: CommunityShare; load: () => Promise<ReplyRecord[]> }) {
  useLanguage();
  useReplies(share.replies);
  const [list, setList] = useState<ReplyRecord[] | null>(null);
  const [failed, setFailed] = useState("");
  const [again, setAgain] = useState(0);
  const [replying, setReplying] = useState<string | null>(null);
  // Replies typed but not sent, by comment: opening another comment's box closes this one, not its text.
  const [drafts, setDrafts] = useState<Record<string, string>>({});
  const keepDraft = (id: string, text: string) =>
    setDrafts((current) => {
      if ((current[id] ?? "") === text) return current;
      const next = { ...current };
      if (text) next[id] = text;
      else delete next[id];
      return next;
    });
  useEffect(() => {
    let live = true;
    setFailed("");
    load().then(
      (answer) => live && setList(answer),
      (failure: unknown) => live && setFailed(communityErrorText(toSiteError(failure))),
    );
    return () => {
      live = false;
    };
    // Loads once; Try again asks anew.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [again]);

  if (failed) return <ErrorBlock text={`${bilingual("Skill comments could not load.", "Skill yorumları yüklenemedi.")} ${failed}`} onRetry={() => setAgain((n) => n + 1)} />;
  if (list === null) {
    return (
      <ul className="community-rows" aria-busy="true">
        {Array.from({ length: 6 }, (_, index) => (
          <li key={index}>
            <Skeleton width="100%" height={48} />
          </li>
        ))}
      </ul>
    );
  }
  if (list.length === 0) {
    return (
      <EmptyState
        title={bilingual("No skill comments yet", "Henüz skill yorumu yok")}
        body={bilingual("Comments people leave on skills appear here.", "Skill’lere bırakılan yorumlar burada görünür.")}
      />
    );
  }
  return (
    <ul className="community-rows">
      {list.map((comment) => {
        const name = comment.name || communityMemberLabel();
        const skill = comment.skill ?? "";
        const thread = `comment:${comment.id}`;
        return (
          <li key={comment.id} className="community-row">
            <p className="community-eyebrow">{skill ? bilingual(`on ${skill}`, `${skill} için`) : bilingual("General feedback", "Genel geri bildirim")}</p>
            <p className="community-text">{comment.text}</p>
            <p className="community-meta">
              <span>{name}</span>
              <StaffMark staff={comment.staff} />
              <When at={comment.at} />
            </p>
            <VoteButton
              store={share.votes}
              kind="comment"
              id={comment.id}
              server={{ voted: !!comment.voted, votes: comment.votes }}
              label={bilingual(`the comment by ${name}`, `${name} yorumu`)}
            />
            {skill && !isReplyKind(comment.kind) ? (
              <Button size="sm" aria-expanded={replying === comment.id} onClick={() => setReplying(replying === comment.id ? null : comment.id)}>
                {bilingual("Reply", "Yanıtla")}
              </Button>
            ) : null}
            {replying !== comment.id && drafts[comment.id]?.trim() ? (
              <p className="community-hint">{bilingual("Your unsent reply is kept.", "Gönderilmemiş yanıtın saklandı.")}</p>
            ) : null}
            {share.replies.list(thread).length > 0 ? (
              <ul className="community-replies">
                {share.replies.list(thread).map((reply) => (
                  <LocalReplyRow key={reply.id} reply={reply} />
                ))}
              </ul>
            ) : null}
            {replying === comment.id ? (
              <ReplyBox
                label={bilingual(`Reply to the comment on ${skill}`, `${skill} yorumuna yanıt`)}
                placeholder={bilingual(`Reply about ${skill}…`, `${skill} hakkında yanıt yaz…`)}
                purpose={{ en: "comment", tr: "yorum yazmak" }}
                requireVerified={false}
                draft={drafts[comment.id]}
                onDraft={(text) => keepDraft(comment.id, text)}
                onSend={(text) =>
                  share.replies.send(thread, { target: skill, parent: comment.id }, text).catch((failure: unknown) => {
                    // A box closed while its reply was on the way has no field to take the text back.
                    setDrafts((current) => (current[comment.id] ? current : { ...current, [comment.id]: text }));
                    throw failure;
                  })
                }
                onCancel={() => {
                  keepDraft(comment.id, "");
                  setReplying(null);
                }}
                onSent={() => setReplying(null)}
              />
            ) : null}
          </li>
        );
      })}
    </ul>
  );
}
