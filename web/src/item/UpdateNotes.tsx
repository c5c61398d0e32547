import { History } from "lucide-react";
import { formatShortDate } from "../i18n/format";
import { bilingual, useLanguage } from "../i18n/language";
import type { Fact } from "./blocks";
import { Badge } from "../ui/labels";
import { Tooltip } from "../ui/Tooltip";
import { useItemUpdates, useNewerThanInstall } from "../updates/hooks";
import { installTime, postTime, postTimeIso, type LatestUpdate, type UpdatePost } from "../updates/posts";
import { announcementText, measureLabel, postDate, scoreChange } from "../updates/presentation";

function installDate(text: string): string {
  const ms = installTime(text);
  return ms === undefined ? text : formatShortDate(new Date(ms));
}

/** One update post: version, date, note, measurement and the announcement. */
export function UpdateEntry({ post }: { post: UpdatePost }) {
  useLanguage();
  const measure = measureLabel(post.measure);
  const score = scoreChange(post);
  const announcement = announcementText(post);
  const measuredAt = post.measure === "measured" && post.measuredAt && !score ? postTime(typeof post.measuredAt === "string" ? Date.parse(post.measuredAt) : post.measuredAt) : undefined;
  return (
    <li className="update-entry">
      <div className="update-entry-head">
        <span className="update-entry-version" title={bilingual("Version", "Sürüm")}>
          {post.version}
        </span>
        <time dateTime={postTimeIso(post.at)}>{postDate(post.at)}</time>
      </div>
      {post.note ? <p>{post.note}</p> : null}
      {measure || post.auto ? (
        <p className="update-entry-measure">
          {measure ? (
            <Tooltip content={measure.explanation}>
              <span className="ui-badge" data-tone={measure.tone} tabIndex={0}>
                {measure.label}
              </span>
            </Tooltip>
          ) : null}
          {score ? (
            <span className="update-score" data-direction={score.direction} aria-label={bilingual(`Score ${score.before} to ${score.after}`, `Puan ${score.before} → ${score.after}`)}>
              {score.before} → {score.after} ({score.delta})
            </span>
          ) : null}
          {measuredAt !== undefined ? <time dateTime={new Date(measuredAt).toISOString()}>{postDate(measuredAt)}</time> : null}
          {post.auto ? <span>{bilingual("Shared automatically", "Otomatik paylaşıldı")}</span> : null}
        </p>
      ) : null}
      {announcement ? (
        <details>
          <summary>{bilingual("Announcement", "Duyuru")}</summary>
          <p>{announcement}</p>
        </details>
      ) : null}
    </li>
  );
}

/** The "Updates" card of an item's detail page. */
export function ItemUpdatesCard({ itemId }: { itemId: string }) {
  useLanguage();
  const updates = useItemUpdates(itemId);
  const latest = updates.status === "ready" ? updates.latest : undefined;
  const newer = useNewerThanInstall(itemId, postTime(latest?.at));
  if (updates.status !== "ready" || updates.posts.length === 0 || !latest) return null;
  const earlier = updates.posts.filter((post) => post !== latest);
  return (
    <section className="detail-card updates-card" aria-labelledby={`updates-${itemId}`}>
      <h2 id={`updates-${itemId}`}>
        <History size={16} strokeWidth={1.5} aria-hidden="true" /> {bilingual("Updates", "Güncellemeler")}
      </h2>
      {newer ? (
        <p className="updates-newer">
          <Badge tone="outline" dot>
            {bilingual("New since your install", "Kurulumundan sonra")}
          </Badge>{" "}
          {bilingual(`You installed it on ${installDate(newer.installedAt)}.`, `${installDate(newer.installedAt)} tarihinde kurdun.`)}
        </p>
      ) : null}
      <ul aria-label={bilingual("Latest update", "Son güncelleme")}>
        <UpdateEntry post={latest} />
      </ul>
      {earlier.length ? (
        <details>
          <summary>{bilingual(`Earlier updates (${earlier.length})`, `Önceki güncellemeler (${earlier.length})`)}</summary>
          <ul aria-label={bilingual("Earlier updates", "Önceki güncellemeler")}>
            {earlier.map((post, index) => (
              <UpdateEntry key={index} post={post} />
            ))}
          </ul>
        </details>
      ) : null}
    </section>
  );
}

/** The item sheet's "Latest update" fact, once the item's posts are loaded. */
export function useLatestUpdateFact(itemId: string): Fact | undefined {
  const updates = useItemUpdates(itemId);
  const latest = updates.status === "ready" ? updates.latest : undefined;
  const newer = useNewerThanInstall(itemId, postTime(latest?.at));
  if (!latest) return undefined;
  return {
    id: "latest-update",
    label: bilingual("Latest update", "Son güncelleme"),
    title: latest.note,
    value: (
      <span className="ui-digits">
        {newer ? (
          <Badge tone="outline" dot>
            {bilingual("New", "Yeni")}
          </Badge>
        ) : null}{" "}
        {latest.version} · {postDate(latest.at)}
      </span>
    ),
  };
}

/** "Updated" beside an installed tool whose latest version came out after the install. */
export function UpdatedMarker({ elementId, latest, installedAt }: { elementId: string; latest: LatestUpdate | null | undefined; installedAt: string }) {
  useLanguage();
  const installed = installTime(installedAt);
  if (!latest || installed === undefined || latest.at <= installed) return null;
  const tip = bilingual(
    `Version ${latest.version} was published on ${postDate(latest.at)}, after this install. Open the tool to see what changed.`,
    `${latest.version} sürümü ${postDate(latest.at)} tarihinde, bu kurulumdan sonra yayımlandı. Neyin değiştiğini görmek için aracı aç.`,
  );
  return (
    <Tooltip content={tip} describe={false}>
      <span id={elementId} className="ui-badge" data-tone="outline" tabIndex={0}>
        <span className="ui-badge-dot" aria-hidden="true" />
        {bilingual("Updated", "Güncellendi")}
        <span className="ui-sr-only">. {tip}</span>
      </span>
    </Tooltip>
  );
}
