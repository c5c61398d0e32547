import { useEffect, useState, type ReactNode } from "react";
import { Flag } from "lucide-react";
import { bilingual, useLanguage } from "../i18n/language";
import { communityMemberLabel } from "../site/community";
import { toSiteError } from "../site/errors";
import { IconButton } from "../ui/Button";
import { Skeleton } from "../ui/feedback";
import type { BoardTopic } from "./board";
import type { CommunityShare } from "./CommunityView";
import { ErrorBlock, StaffMark, When } from "./display";
import { communityErrorText } from "./errors";
import { ReplyBox } from "./ReplyBox";
import { useReplies, type LocalReply } from "./replies";
import { VoteButton } from "./VoteButton";

/** A reply or skill comment as the site lists it. */
export type ReplyRecord = {
  id: string;
  name: string;
  text: string;
  kind?: string | null;
  at: string;
  votes: number;
  voted?: boolean;
  staff?: boolean;
  skill?: string | null;
};

/** The local replies of a thread that the site's list does not hold yet. */
export function unlistedReplies(local: readonly LocalReply[], listed: readonly { id: string }[]): LocalReply[] {
  const ids = new Set(listed.map((reply) => reply.id));
  return local.filter((reply) => !ids.has(reply.id));
}

export function LocalReplyRow({ reply }: { reply: LocalReply }) {
  return (
    <li className="community-reply" data-local={reply.state}>
      <p className="community-meta">
        <span>{reply.name}</span>
        <span>{reply.state === "sending" ? bilingual("Sending…", "Gönderiliyor…") : bilingual("Just now", "Az önce")}</span>
      </p>
      <p className="community-text">{reply.text}</p>
    </li>
  );
}

/** The panel of an open topic: its text, its replies and the reply box. */
export function TopicThread({
  topic,
  replies,
  share,
  load,
  gate,
  moderation,
}: {
  topic: BoardTopic;
  /** The reply count as the row shows it. */
  replies: number;
  share: CommunityShare;
  load: (topic: string) => Promise<ReplyRecord[]>;
  /** Stands in for the reply box for viewers who may not reply. */
  gate?: string;
  moderation?: ReactNode;
}) {
  useLanguage();
  useReplies(share.replies);
  const [list, setList] = useState<ReplyRecord[] | null>(null);
  const [failed, setFailed] = useState("");
  const [again, setAgain] = useState(0);
  useEffect(() => {
    let live = true;
    setFailed("");
    load(topic.id).then(
      (answer) => live && setList(Array.isArray(answer) ? answer : []),
      (failure: unknown) => live && setFailed(communityErrorText(toSiteError(failure))),
    );
    return () => {
      live = false;
    };
  }, [load, topic.id, again]);

  const thread = `topic:${topic.id}`;
  const local = unlistedReplies(share.replies.list(thread), list ?? []);
  return (
    <div className="community-thread">
      <p className="community-body">{topic.body}</p>
      <div className="community-thread-head">
        <h3>{bilingual(`${replies} ${replies === 1 ? "reply" : "replies"}`, `${replies} yanıt`)}</h3>
        {moderation}
        <IconButton
          label={bilingual("Report topic", "Konuyu şikâyet et")}
          icon={<Flag size={14} aria-hidden="true" />}
          onClick={() => share.report({ kind: "konu", id: topic.id, label: bilingual(`the topic “${topic.title}”`, `“${topic.title}” konusu`) })}
        />
      </div>
      {failed ? (
        <ErrorBlock
          text={`${bilingual("Replies could not load.", "Yanıtlar yüklenemedi.")} ${failed}`}
          onRetry={() => setAgain((n) => n + 1)}
        />
      ) : null}
      {list === null && !failed ? (
        <ul className="community-replies" aria-busy="true">
          <li>
            <Skeleton width="100%" height={36} />
          </li>
          <li>
            <Skeleton width="100%" height={36} />
          </li>
        </ul>
      ) : null}
      {list !== null && list.length === 0 && local.length === 0 ? (
        <p className="community-quiet">
          {topic.locked
            ? bilingual("No replies. This topic is closed.", "Yanıt yok. Bu konu kapalı.")
            : bilingual("No replies yet. Be the first to answer.", "Henüz yanıt yok. İlk yanıtı sen yaz.")}
        </p>
      ) : null}
      {list !== null && list.length + local.length > 0 ? (
        <ul className="community-replies">
          {list.map((reply) => {
            const name = reply.name || communityMemberLabel();
            return (
              <li key={reply.id} className="community-reply">
                <p className="community-meta">
                  <span>{name}</span>
                  <StaffMark staff={reply.staff} />
                  <When at={reply.at} />
                </p>
                <p className="community-text">{reply.text}</p>
                <IconButton
                  size="sm"
                  label={bilingual(`Report the reply by ${name}`, `${name} yanıtını şikâyet et`)}
                  icon={<Flag size={12} aria-hidden="true" />}
                  onClick={() => share.report({ kind: "yorum", id: reply.id, label: bilingual(`the reply by ${name}`, `${name} yanıtı`) })}
                />
                <VoteButton
                  store={share.votes}
                  kind="comment"
                  id={reply.id}
                  server={{ voted: !!reply.voted, votes: reply.votes }}
                  label={bilingual(`the reply by ${name}`, `${name} yanıtı`)}
                />
              </li>
            );
          })}
          {local.map((reply) => (
            <LocalReplyRow key={reply.id} reply={reply} />
          ))}
        </ul>
      ) : null}
      {topic.locked ? (
        <p className="community-quiet">{bilingual("This topic is closed to new replies.", "Bu konu yeni yanıtlara kapalı.")}</p>
      ) : gate ? (
        <p className="community-reply-gate">{gate}</p>
      ) : (
        <ReplyBox
          label={bilingual(`Reply to “${topic.title}”`, `“${topic.title}” konusuna yanıt`)}
          placeholder={bilingual("Write a reply…", "Bir yanıt yaz…")}
          purpose={{ en: "reply", tr: "yanıt yazmak" }}
          requireVerified
          onSend={(text) => share.replies.send(thread, { target: `konu:${topic.id}`, kind: "Yorum" }, text)}
        />
      )}
    </div>
  );
}
