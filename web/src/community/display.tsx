import { useEffect, useState } from "react";
import { bilingual, useLanguage } from "../i18n/language";
import { formatDateTime, formatRelative } from "../i18n/format";
import { useServices } from "../services";
import { profileKey } from "../site/community";
import { SITE_URL } from "../config/site";
import { useRoot } from "../navigation/rootContext";
import { Button } from "../ui/Button";
import type { Person } from "../site/communityModels";

/** A relative time with the full date as its tooltip; nothing for an unreadable date. */
export function When({ at }: { at: string | null | undefined }) {
  useLanguage();
  const time = new Date(at ?? "");
  if (!at || Number.isNaN(time.getTime())) return null;
  return (
    <time dateTime={time.toISOString()} title={formatDateTime(time)}>
      {formatRelative(time)}
    </time>
  );
}

export function StaffMark({ staff }: { staff?: boolean | null }) {
  if (!staff) return null;
  return (
    <span className="community-staff" title={bilingual("A member of the QUV skills team", "QUV skills ekibinden")}>
      {bilingual("QUV team", "QUV ekibi")}
    </span>
  );
}

/** The address of a person's profile on the site, which the root opens in the people area. */
export function profileAddress(key: string): string {
  return `${SITE_URL}/u/${encodeURIComponent(key)}`;
}

/** A person's name: a button to their profile when they have a handle or an id, else plain text. */
export function PersonName({ person, name }: { person: Pick<Person, "id" | "handle"> | null | undefined; name: string }) {
  const root = useRoot();
  const key = person ? profileKey(person) : undefined;
  if (!key) return <span className="community-person">{name}</span>;
  return (
    <button
      type="button"
      className="community-person"
      aria-label={bilingual(`${name}, open profile`, `${name}, profili aç`)}
      onClick={() => root.openLink(profileAddress(key))}
    >
      {name}
    </button>
  );
}

/** An alert with the failure and a way to try again. */
export function ErrorBlock({ text, onRetry }: { text: string; onRetry: () => void }) {
  return (
    <div role="alert" className="community-error">
      <p>{text}</p>
      <Button onClick={onRetry}>{bilingual("Try again", "Tekrar dene")}</Button>
    </div>
  );
}

function initials(name: string): string {
  const words = name.trim().split(/\s+/).filter(Boolean);
  return words
    .slice(0, 2)
    .map((word) => word[0]!.toLocaleUpperCase())
    .join("");
}

export function pictureSize(size: number): "lg" | "md" | "sm" {
  return size >= 56 ? "lg" : size >= 36 ? "md" : "sm";
}

/** The picture at a site media path as an image data URL; null while loading, without a path or on failure. */
export function useSiteMedia(path: string | null | undefined): string | null {
  const { siteExtras } = useServices();
  const [url, setUrl] = useState<string | null>(null);
  useEffect(() => {
    setUrl(null);
    if (!path) return;
    let live = true;
    void siteExtras.communityMedia(path).then((answer) => {
      if (live && typeof answer === "string" && answer.startsWith("data:image/")) setUrl(answer);
    });
    return () => {
      live = false;
    };
  }, [path, siteExtras]);
  return url;
}

/** A community or member picture from the site, or the initials of the name when there is none. */
export function CommunityPicture({ path, name, size, cover, round }: { path?: string | null; name: string; size: number; cover?: boolean; round?: boolean }) {
  const url = useSiteMedia(path);
  if (cover) return url ? <img className="community-cover" src={url} alt="" /> : null;
  return (
    <span className="community-picture" data-size={pictureSize(size)} data-round={round ? "" : undefined} style={{ width: size, height: size }} aria-hidden="true">
      {url ? <img src={url} alt="" width={size} height={size} /> : initials(name)}
    </span>
  );
}

/** A person in a list: picture or initials, the name as a profile button, the staff mark and the handle. */
export function PersonLine({ person, name }: { person: Person; name: string }) {
  return (
    <>
      <CommunityPicture path={person.avatar} name={name} size={32} round />
      <PersonName person={person} name={name} />
      <StaffMark staff={person.staff} />
      {person.handle ? <span className="community-handle">@{person.handle}</span> : null}
    </>
  );
}

/** Reduced motion: the system setting, or the experience record's choice on the document. */
export function reducedMotion(): boolean {
  if (document.documentElement.dataset.motion === "reduced") return true;
  try {
    return window.matchMedia?.("(prefers-reduced-motion: reduce)").matches ?? false;
  } catch {
    return false;
  }
}
