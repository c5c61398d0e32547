import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { bilingual, useLanguage } from "../../i18n/language";
import { useServices } from "../../services";
import { toSiteError, type SiteError } from "../../site/errors";
import { Button } from "../../ui/Button";
import { ChoiceSwitch } from "../ChoiceSwitch";
import { readPosts, skillUpdateTarget, type UpdatePost } from "../../updates/posts";
import { announcementText, measureLabel, postDate, scoreChange, versionText } from "../../updates/presentation";
import type { PageSlotProps } from "../slotTypes";
import { ListFailure, ListLoading } from "./ListFailure";
import { officialCommands } from "./api";
import { targetKey, useItemOpener } from "./useItemOpener";
import { skillChips, shownPosts } from "./updatesTab";

/** The Updates tab: new versions of the community's skills, newest per skill marked. */
export function UpdatesTab({ community, note }: PageSlotProps) {
  useLanguage();
  const { siteLayer } = useServices();
  const commands = useMemo(() => officialCommands(siteLayer.siteCall), [siteLayer]);
  const [posts, setPosts] = useState<UpdatePost[] | null>(null);
  const [error, setError] = useState<SiteError | null>(null);
  const [chosen, setChosen] = useState<string | null>(null);
  const generation = useRef(0);
  const opener = useItemOpener((text) => note(text));
  const load = useCallback(async () => {
    const mine = ++generation.current;
    setError(null);
    try {
      const answer = await commands.communityUpdates(community.id);
      if (mine === generation.current) setPosts(readPosts(answer));
    } catch (failure) {
      if (mine === generation.current) setError(toSiteError(failure));
    }
  }, [commands, community.id]);
  useEffect(() => {
    void load();
  }, [load]);

  if (error)
    return (
      <ListFailure
        error={error}
        closedTitle={bilingual("Updates are not available", "Güncellemeler açılamadı")}
        closedBody={bilingual("The site has not opened this list for this community.", "Site bu topluluk için listeyi açmadı.")}
        failed={bilingual("Updates could not load.", "Güncellemeler yüklenemedi.")}
        retry={() => void load()}
      />
    );
  if (!posts) return <ListLoading count={2} className="updates-tab" />;
  if (posts.length === 0)
    return (
      <section className="manage-empty">
        <h3>{bilingual("No updates yet", "Henüz güncelleme yok")}</h3>
        <p>{bilingual("New versions appear here once they are published.", "Yeni sürümler yayına girince burada görünür.")}</p>
      </section>
    );
  const chips = skillChips(posts);
  return (
    <section className="updates-tab">
      {chips.length ? (
        <ChoiceSwitch
          label={bilingual("Skill", "Skill")}
          choices={[{ key: null, label: bilingual("All", "Tümü") }, ...chips]}
          chosen={chips.some((chip) => chip.key === chosen) ? chosen : null}
          onChoose={setChosen}
        />
      ) : null}
      <ul>
        {shownPosts(posts, chosen).map(({ post, latest }, index) => {
          const measure = measureLabel(post.measure);
          const score = scoreChange(post);
          const text = announcementText(post);
          const target = skillUpdateTarget(post.skill);
          return (
            <li key={`${post.skill}-${index}`} data-skill={post.skill}>
              <strong>{post.title || post.skill.slice(2)}</strong> <span>{versionText(post.version)}</span> <span className="manage-hint">{postDate(post.at)}</span>
              {latest ? <span className="manage-badge">{bilingual("Latest", "En yeni")}</span> : null}
              {post.auto ? <span className="manage-hint">{bilingual("Shared automatically", "Otomatik paylaşıldı")}</span> : null}
              <p>{post.note?.trim() || bilingual("A new version is out.", "Yeni sürüm yayında.")}</p>
              {post.skill.startsWith("u:") || measure || score ? (
                <p className="manage-hint">
                  {post.skill.startsWith("u:") ? bilingual("Checks passed", "Kontroller geçti") : null}{" "}
                  {measure ? (
                    <span className="manage-badge" data-tone={measure.tone} title={measure.explanation}>
                      {measure.label}
                    </span>
                  ) : null}{" "}
                  {score ? (
                    <span aria-label={bilingual(`Score ${score.before} to ${score.after}`, `Puan ${score.before} → ${score.after}`)} data-direction={score.direction}>
                      {`${score.before} → ${score.after} (${score.delta})`}
                    </span>
                  ) : null}
                </p>
              ) : null}
              {text ? (
                <details>
                  <summary>{bilingual("Announcement", "Duyuru")}</summary>
                  <p>{text}</p>
                </details>
              ) : null}
              <Button size="sm" disabled={!target} loading={!!target && opener.busy === targetKey(target)} onClick={() => target && opener.open(target)}>
                {bilingual("Open skill", "Skill’i aç")}
              </Button>
            </li>
          );
        })}
      </ul>
      {opener.sheet}
    </section>
  );
}
