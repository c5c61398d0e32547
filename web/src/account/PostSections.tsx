import { countLabel } from "../i18n/format";
import { bilingual } from "../i18n/language";
import { useRoot } from "../navigation/rootContext";
import type { AccountListState } from "../site/accountList";
import type { MyComment, MyTopic } from "../site/models";
import { SITE_HOST } from "../config/site";
import { Button } from "../ui/Button";
import { commentTitle, siteTime } from "./dashboard";
import { dateText, EmptyNote, ListStatus, type ListViewer } from "./DashboardParts";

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
function isCommentOn(comment: MyComment, topicId: string): boolean {
  return comment.place.kind === "topic" && comment.place.id === topicId;
}

/** The user's own comments under an expanded topic, newest first. */
function TopicReplies({ replies }: { replies: MyComment[] }) {
  if (replies.length === 0) return null;
  return (
    <div className="account-topic-replies">
      <h4>{bilingual("Your replies here", "Buradaki yanıtların")}</h4>
      <ul>
        {replies.map((reply) => (
          <li key={reply.id}>
            <span>{commentTitle(reply.text)}</span>
            <span className="account-row-meta">{dateText(siteTime(reply.at))}</span>
          </li>
        ))}
      </ul>
    </div>
  );
}

/** The row that is open (a topic's id, or "c:" and a comment's), and its setter. */
export type Expansion = { expanded: string | null; setExpanded: (key: string | null) => void };

type TopicsProps = Expansion & { topics: AccountListState<MyTopic[]>; topicList: MyTopic[]; commentList: MyComment[]; viewer: ListViewer };

/** The community topics the account started, each opening to its body and one's replies under it. */
export function TopicsSection({ topics, topicList, commentList, viewer, expanded, setExpanded }: TopicsProps) {
  const root = useRoot();
  const { signedIn } = viewer;
  return (
    <>
      <p className="account-intro">{bilingual("Community topics you started, newest first.", "Toplulukta açtığın konular, en yenisi önce.")}</p>
      <ListStatus
        list={topics}
        viewer={viewer}
        signedOutText={bilingual(`Your topics live on ${SITE_HOST}`, `Konuların ${SITE_HOST}’da`)}
        loadingText={bilingual("Loading your topics", "Konuların yükleniyor")}
      />
      {signedIn && topics.data && topicList.length === 0 ? (
        <EmptyNote
          title={bilingual("You have not opened a topic yet", "Henüz konu açmadın")}
          body={bilingual("Ask a question or show your work in Community.", "Toplulukta soru sor ya da çalışmanı göster.")}
          action={bilingual("Open a topic", "Konu aç")}
          onAction={() => root.navigate("community")}
        />
      ) : null}
      {signedIn && topicList.length > 0 ? (
        <ul className="account-list">
          {topicList.map((topic) => {
            const id = topic.id;
            return (
              <li key={id}>
                <button type="button" className="account-row-title" aria-expanded={expanded === id} onClick={() => setExpanded(expanded === id ? null : id)}>
                  {topic.title}
                </button>
                <span className="account-row-meta">
                  {[
                    word(CHANNELS, topic.channel),
                    countLabel(topic.replies, ["reply", "replies"], "yanıt"),
                    countLabel(topic.votes, ["vote", "votes"], "oy"),
                    topic.solved ? bilingual("Solved", "Çözüldü") : "",
                    topic.locked ? bilingual("Locked", "Kilitli") : "",
                    dateText(siteTime(topic.at)),
                  ]
                    .filter(Boolean)
                    .join(" · ")}
                </span>
                {expanded === id ? (
                  <div className="account-expanded">
                    <p>{topic.body}</p>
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
}

/** Where a comment was written: a topic (by its title when known), a paid skill or another page. */
function whereText(comment: MyComment, topicList: MyTopic[]): string {
  const place = comment.place;
  if (place.kind === "topic") {
    const topicTitle = topicList.find((topic) => topic.id === place.id)?.title ?? bilingual("A community topic", "Bir topluluk konusu");
    return bilingual(`in ${topicTitle}`, `${topicTitle} konusunda`);
  }
  if (place.kind === "product") return bilingual(`on ${comment.product || "A paid skill"}`, `${comment.product || "Ücretli bir skill"} altında`);
  return place.id ? bilingual(`on ${place.id}`, `${place.id} altında`) : "";
}

type CommentsProps = Expansion & {
  comments: AccountListState<MyComment[]>;
  topicList: MyTopic[];
  commentList: MyComment[];
  viewer: ListViewer;
  /** Shows the topic a comment was written under, open, in the topics section. */
  openTopic: (id: string | null) => void;
};

/** The comments, questions and replies the account wrote, each opening to its whole text and its place. */
export function CommentsSection({ comments, topicList, commentList, viewer, expanded, setExpanded, openTopic }: CommentsProps) {
  const root = useRoot();
  const { signedIn } = viewer;
  return (
    <>
      <p className="account-intro">{bilingual("Comments, questions and replies you wrote, newest first.", "Yazdığın yorum, soru ve yanıtlar, en yenisi önce.")}</p>
      <ListStatus
        list={comments}
        viewer={viewer}
        signedOutText={bilingual(`Your comments live on ${SITE_HOST}`, `Yorumların ${SITE_HOST}’da`)}
        loadingText={bilingual("Loading your comments", "Yorumların yükleniyor")}
      />
      {signedIn && comments.data && commentList.length === 0 ? (
        <EmptyNote
          title={bilingual("No comments yet", "Henüz yorum yok")}
          body={bilingual("Say what worked for you under a skill you use.", "Kullandığın bir skill’in altına neyin işe yaradığını yaz.")}
          action={bilingual("Open the library", "Kütüphaneyi aç")}
          onAction={() => root.navigate("library")}
        />
      ) : null}
      {signedIn && commentList.length > 0 ? (
        <ul className="account-list">
          {commentList.map((comment) => {
            const id = `c:${comment.id}`;
            const place = comment.place;
            return (
              <li key={id}>
                <button type="button" className="account-row-title" aria-expanded={expanded === id} onClick={() => setExpanded(expanded === id ? null : id)}>
                  {expanded === id ? comment.text : commentTitle(comment.text)}
                </button>
                <span className="account-row-meta">
                  {[word(KINDS, comment.kind), whereText(comment, topicList), countLabel(comment.votes, ["vote", "votes"], "oy"), dateText(siteTime(comment.at))]
                    .filter(Boolean)
                    .join(" · ")}
                </span>
                {expanded === id && place.kind === "skill" && place.id ? (
                  <Button size="sm" onClick={() => void root.openTool(`quv-live:${place.id}`)}>
                    {bilingual("Open skill", "Skill’i aç")}
                  </Button>
                ) : null}
                {expanded === id && place.kind === "topic" ? (
                  <Button size="sm" onClick={() => openTopic(place.id)}>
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
}
