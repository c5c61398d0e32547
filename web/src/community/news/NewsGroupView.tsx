import { BookOpen, GitFork, Megaphone, Package, Plug, RefreshCw, ShoppingBasket, Tag, Users, type LucideIcon } from "lucide-react";
import { useState, type ReactNode } from "react";
import { credits } from "../../collections/bundles";
import { bilingual } from "../../i18n/language";
import { formatDateTime } from "../../i18n/format";
import { Button } from "../../ui/Button";
import { versionText } from "../../updates/presentation";
import { CommunityPicture, PersonName, StaffMark } from "../display";
import { membersCount, visibilityLabel } from "../labels";
import { GROUP_PREVIEW, moreText, newsLabel, newsTarget, type NewsGroup, type NewsItem } from "./feed";
import { addedBy, benchLine, commentsText, headerPerson, starsText } from "./newsCard";
import { targetKey } from "./useItemOpener";

type Open = { open: (item: NewsItem) => void; busy: string | null };

const price = (value: number | null | undefined) => (typeof value === "number" && value > 0 ? <span className="manage-hint">{credits(value)}</span> : null);
const stars = (value: number | null | undefined) => (typeof value === "number" ? <span className="manage-hint">{starsText(value)}</span> : null);

/** The button that opens an item, showing progress while its target opens; none without a target. */
function OpenButton({ item, label, open, busy }: Open & { item: NewsItem; label: string }) {
  const target = newsTarget(item);
  if (!target) return null;
  return (
    <Button size="sm" onClick={() => open(item)} loading={busy !== null && busy === targetKey(target)}>
      {label}
    </Button>
  );
}

function Card({ children, action }: { children: ReactNode; action: ReactNode }) {
  return (
    <div className="news-card">
      <div>{children}</div>
      {action}
    </div>
  );
}

function Bench({ item }: { item: NewsItem }) {
  const line = benchLine(item.bench);
  if (!line) return null;
  return (
    <p className="news-bench">
      {bilingual("Benchmark", "Benchmark")} {line.scores ? <span>{line.scores}</span> : null}{" "}
      <span className="manage-badge">{line.measured ? bilingual("Measured", "Ölçüldü") : bilingual("Being measured", "Ölçülüyor")}</span>
    </p>
  );
}

const KIND_ICONS: Record<string, LucideIcon> = {
  duyuru: Megaphone,
  skill: BookOpen,
  mcp: Plug,
  paket: Package,
  urun: ShoppingBasket,
  surum: Tag,
  repo: GitFork,
  guncelleme: RefreshCw,
  topluluk: Users,
};

function KindIcon({ kind }: { kind: string }) {
  const Icon = KIND_ICONS[kind];
  return Icon ? <Icon className="news-kind-icon" data-kind-icon={kind} size={16} strokeWidth={1.5} aria-hidden="true" /> : null;
}

function Header({ group }: { group: NewsGroup }) {
  const first = group.items[0]!;
  const person = headerPerson(first);
  const announcement = group.kind === "duyuru";
  return (
    <header>
      <KindIcon kind={group.kind} />
      {person.shown === "profile" ? <PersonName person={first.author} name={person.name} /> : null}
      <StaffMark staff={!!first.author?.staff || announcement} />
      {first.author?.verified && !announcement ? <span className="manage-hint">{bilingual("verified", "doğrulanmış")}</span> : null}
      <span className="news-label">{newsLabel(group)}</span> <time className="manage-hint">{formatDateTime(new Date(group.at))}</time>
      {person.shown === "addedBy" ? <span className="manage-hint">{addedBy(person.name)}</span> : null}
    </header>
  );
}

const OPEN = () => bilingual("Open", "Aç");

function ItemBody({ item, ...opening }: Open & { item: NewsItem }) {
  switch (item.kind) {
    case "duyuru": {
      const replies = item.replies ?? 0;
      return (
        <>
          {item.body ? <p>{item.body}</p> : null}
          {item.product?.id ? (
            <Card action={<OpenButton item={item} label={OPEN()} {...opening} />}>
              <strong>{item.product.title || item.product.id}</strong> {price(item.product.price)}
            </Card>
          ) : (
            <OpenButton item={item} label={replies > 0 ? commentsText(replies) : bilingual("Open the post", "Gönderiyi aç")} {...opening} />
          )}
        </>
      );
    }
    case "paket":
      return (
        <Card action={<OpenButton item={item} label={bilingual("Open bundle", "Paketi aç")} {...opening} />}>
          <strong>{item.title || item.id}</strong> {price(item.price)}{" "}
          <span className="manage-hint">{item.tier === "quv" ? bilingual("By QUV", "QUV’dan") : bilingual("By a publisher", "Bir yayıncıdan")}</span>
        </Card>
      );
    case "urun":
    case "surum":
      return (
        <>
          {item.note ? <p>{item.note}</p> : null}
          <Bench item={item} />
          <Card action={<OpenButton item={item} label={OPEN()} {...opening} />}>
            <strong>{item.product?.title || item.title || item.id}</strong>
            {item.kind === "surum" && item.version ? <span className="manage-hint"> {versionText(item.version)}</span> : null} {price(item.product?.price ?? item.price)}
          </Card>
        </>
      );
    case "repo":
      return (
        <Card action={<OpenButton item={item} label={OPEN()} {...opening} />}>
          <strong>{item.repo || item.slug || item.id}</strong> <span className="manage-hint">GitHub</span> {stars(item.stars)}
        </Card>
      );
    case "guncelleme":
      return (
        <>
          {item.note ? <p>{item.note}</p> : null}
          <Bench item={item} />
          <Card action={<OpenButton item={item} label={OPEN()} {...opening} />}>
            <strong>{item.title || item.slug || item.id}</strong>
            {item.version ? <span className="manage-hint"> {versionText(item.version)}</span> : null}
          </Card>
        </>
      );
    case "topluluk":
      return (
        <Card action={<OpenButton item={item} label={bilingual("Open community", "Topluluğu aç")} {...opening} />}>
          <CommunityPicture path={item.avatar} name={item.name || item.slug || item.id} size={40} />
          <strong>{item.name || item.slug || item.id}</strong>
          {item.about ? <p>{item.about}</p> : null}
          <span className="manage-hint">{membersCount(item.members ?? 0)}</span> <span className="manage-hint">{visibilityLabel(item.visibility)}</span>
        </Card>
      );
    default:
      return (
        <Card action={<OpenButton item={item} label={OPEN()} {...opening} />}>
          <strong>{item.title || item.slug || item.id}</strong>
          {item.description ? <p>{item.description}</p> : null}
          {item.repo ? <span className="manage-hint">{item.repo}</span> : null} {stars(item.stars)}
        </Card>
      );
  }
}

/** One group of the news: its header, then its item or, for new skills and servers, the first three until expanded. */
export function NewsGroupView({ group, ...opening }: Open & { group: NewsGroup }) {
  const [expanded, setExpanded] = useState(false);
  const grouped = group.kind === "skill" || group.kind === "mcp";
  const shown = grouped && !expanded ? group.items.slice(0, GROUP_PREVIEW) : group.items;
  const more = grouped && !expanded ? moreText(group) : null;
  return (
    <article className="news-group" data-kind={group.kind}>
      <Header group={group} />
      <ul>
        {shown.map((item) => (
          <li key={`${item.kind}:${item.id}`}>
            <ItemBody item={item} {...opening} />
          </li>
        ))}
      </ul>
      {more ? (
        <Button size="sm" variant="ghost" onClick={() => setExpanded(true)}>
          {more}
        </Button>
      ) : null}
    </article>
  );
}
