import { useEffect, useRef, useState } from "react";
import { FileText } from "lucide-react";
import { bilingual, useLanguage } from "../i18n/language";
import { useServices } from "../services";
import type { Envelope } from "../bridge/types";
import { starsFact, FactsList, type Fact } from "../item/blocks";
import { kindLabel } from "../item/trust";
import { RoutedLink } from "../item/LinkRouter";
import { GITHUB_HOST } from "../config/site";
import { Button } from "../ui/Button";
import { EmptyState } from "../ui/feedback";
import { SegmentedControl } from "../ui/Segmented";
import { DetailFrame, frameInputs } from "./DetailFrame";
import { isZeroRevision, sourceDate } from "./formats";
import { Banner, CommitEntry, DocumentView, ErrorState, FileList, FolderBar, LoadingSkeleton, ReleaseEntry, SectionHead, type ListingEntry, type PreviewRecord } from "./parts";
import { sectionName, type DetailInputs, type DetailSection, type OverviewRecord } from "./types";
import { backendText } from "../i18n/backendTexts";
import { failureHeadline } from "./failureHeadline";

export const HISTORY_PAGE = 20;
type DocumentChoice = "auto" | "skill" | "repo";
type Missing = "skill" | "auto" | null;

const README = /^readme(\.md|\.markdown|\.txt)?$/i;

/** Which listed file the overview shows: a README before SKILL.md on "auto", only SKILL.md on "skill". */
export function pickDocument(entries: ListingEntry[], choice: "auto" | "skill"): ListingEntry | undefined {
  const files = entries.filter((entry) => entry.type === "file");
  const skill = files.find((entry) => entry.name.toLowerCase() === "skill.md");
  if (choice === "skill") return skill;
  return files.find((entry) => README.test(entry.name)) ?? skill;
}

/** The page of an item whose source is a GitHub repository, read section by section. */
export function GitHubSourceView(props: DetailInputs) {
  useLanguage();
  const { desktop } = useServices();
  const { item, section } = props;
  const read = props.readSource ?? desktop.source;
  const live = props.liveSource ?? desktop.inHost;
  const recipe = item.install;

  const [overview, setOverview] = useState<Envelope | null>(null);
  const [overviewError, setOverviewError] = useState("");
  const [overviewRefresh, setOverviewRefresh] = useState(0);
  const [sectionRefresh, setSectionRefresh] = useState(0);
  const [folder, setFolder] = useState("");
  const [openFile, setOpenFile] = useState("");
  const [choice, setChoice] = useState<DocumentChoice>("auto");
  const [page, setPage] = useState(1);
  const [entries, setEntries] = useState<ListingEntry[]>([]);
  const [document, setDocument] = useState<PreviewRecord | null>(null);
  const [history, setHistory] = useState<unknown[]>([]);
  const [sectionError, setSectionError] = useState("");
  const [busy, setBusy] = useState(false);
  const [lastEnvelope, setLastEnvelope] = useState<Envelope | null>(null);
  const [missing, setMissing] = useState<Missing>(null);
  const shownSection = useRef<DetailSection>(section);
  const generation = useRef(0);
  const seenRefresh = useRef(0);

  const data = (overview?.data ?? null) as OverviewRecord | null;
  const root = data?.root ?? "";
  const revision = data?.revision ?? "";

  // The overview: read once per page, again only on refresh.
  useEffect(() => {
    let current = true;
    setOverview(null);
    setOverviewError("");
    read(item.id, "overview", "", "", 1, overviewRefresh > 0).then(
      (envelope) => {
        if (!current) return;
        setOverview(envelope);
        setFolder(((envelope.data ?? {}) as OverviewRecord).root ?? "");
      },
      (failure: unknown) => current && setOverviewError(String(failure)),
    );
    return () => {
      current = false;
    };
  }, [overviewRefresh, item.id]);

  // A new section starts from its first page, at the skill's folder, with nothing open.
  if (shownSection.current !== section) {
    shownSection.current = section;
    setPage(1);
    setOpenFile("");
    setFolder(root);
    setHistory([]);
    setDocument(null);
    setEntries([]);
    setLastEnvelope(null);
    setMissing(null);
    setBusy(overview !== null && section !== "source");
  }

  // The section: every change of its inputs reads it again; answers of older runs are dropped.
  useEffect(() => {
    const mine = ++generation.current;
    setSectionError("");
    setDocument(null);
    setEntries([]);
    setHistory([]);
    setLastEnvelope(null);
    setMissing(null);
    if (!overview || section === "source") {
      setBusy(false);
      return;
    }
    setBusy(true);
    const refresh = sectionRefresh !== seenRefresh.current;
    seenRefresh.current = sectionRefresh;
    const stale = () => mine !== generation.current;
    const readFile = (path: string) => read(item.id, "file", path, revision, page, refresh);
    const run = async () => {
      if (section === "overview") {
        if (choice === "repo") {
          const envelope = await read(item.id, "repo-readme", "", revision, page, refresh);
          if (stale()) return;
          setDocument(envelope.data as PreviewRecord);
          setLastEnvelope(envelope);
          return;
        }
        const listing = await read(item.id, "files", root, revision, page, refresh);
        if (stale()) return;
        const found = pickDocument(Array.isArray(listing.data) ? (listing.data as ListingEntry[]) : [], choice);
        if (!found) {
          setMissing(choice);
          setLastEnvelope(listing);
          return;
        }
        const envelope = await readFile(found.path);
        if (stale()) return;
        setDocument(envelope.data as PreviewRecord);
        setLastEnvelope(envelope);
      } else if (section === "files") {
        const envelope = openFile ? await readFile(openFile) : await read(item.id, "files", folder || root, revision, page, refresh);
        if (stale()) return;
        if (openFile) setDocument(envelope.data as PreviewRecord);
        else setEntries(Array.isArray(envelope.data) ? (envelope.data as ListingEntry[]) : []);
        setLastEnvelope(envelope);
      } else {
        const envelope = await read(item.id, section, "", revision, page, refresh);
        if (stale()) return;
        setHistory(Array.isArray(envelope.data) ? envelope.data : []);
        setLastEnvelope(envelope);
      }
    };
    run().then(
      () => !stale() && setBusy(false),
      (failure: unknown) => {
        if (stale()) return;
        setSectionError(String(failure));
        setBusy(false);
      },
    );
    return () => {
      generation.current++;
    };
  }, [overview, section, folder, openFile, choice, page, sectionRefresh, item.id]);

  const refresh = () => (!overview || section === "source" ? setOverviewRefresh((n) => n + 1) : setSectionRefresh((n) => n + 1));
  const markdownBase = (path: string) => (data?.repo ? `https://${GITHUB_HOST}/${data.repo}/blob/${revision}/${path}` : item.source);
  const error = overviewError || sectionError;
  const loading = (!overview && !overviewError) || busy;
  const name = sectionName(section);

  const head = (() => {
    const common = { onRefresh: refresh, busy: loading, disabled: !overview && !overviewError };
    if (section === "overview") {
      return (
        <SectionHead
          {...common}
          controls={
            <SegmentedControl<DocumentChoice>
              label={bilingual("Document to display", "Gösterilecek belge")}
              value={choice}
              onChange={setChoice}
              options={[
                { value: "auto", label: item.type === "skill" ? bilingual("About the skill", "Skill hakkında") : bilingual("About the tool", "Araç hakkında") },
                { value: "skill", label: "SKILL.md" },
                { value: "repo", label: bilingual("Repository README", "Depo README") },
              ]}
            />
          }
        />
      );
    }
    if (section === "files") {
      return (
        <SectionHead
          {...common}
          title={name}
          controls={
            <FolderBar
              root={root}
              folder={folder || root}
              file={openFile}
              onRoot={() => {
                setOpenFile("");
                setFolder(root);
              }}
              onUp={() => setFolder((folder || root).split("/").slice(0, -1).join("/"))}
              onCloseFile={() => setOpenFile("")}
            />
          }
        />
      );
    }
    if (section === "releases") {
      const note = recipe?.revision
        ? bilingual("Installing uses the revision pinned in the catalog.", "Kurulum katalogdaki sabit sürümü kullanır.")
        : recipe?.kind === "skill"
          ? bilingual("This catalog entry has no pinned revision.", "Bu katalog kaydı sabit bir sürüme bağlı değil.")
          : bilingual("The install plan names the revision used.", "Kurulum planı kullanılan sürümü belirtir.");
      return (
        <SectionHead
          {...common}
          title={name}
          controls={
            <p className="section-note">
              {bilingual("Releases of the whole repository; a skill may not have its own.", "Deponun tamamına ait sürümler; skill’in kendi sürümü olmayabilir.")} {note}
            </p>
          }
        />
      );
    }
    if (section === "commits") {
      return (
        <SectionHead
          {...common}
          title={name}
          controls={<p className="section-note">{root ? bilingual(`Latest commits in ${root}.`, `${root} klasörünün son commit’leri.`) : bilingual("Latest repository commits.", "Deponun son commit’leri.")}</p>}
        />
      );
    }
    return <SectionHead {...common} title={name} />;
  })();

  const content = (() => {
    if (error) {
      const headline = failureHeadline(error, {
        title: bilingual("This content cannot be opened right now", "Bu içerik şu an açılamıyor"),
        body: bilingual("Check the connection and try again. Cached files stay readable in the other sections.", "Bağlantıyı kontrol edip tekrar dene. Önbellekteki dosyalar diğer bölümlerde okunabilir."),
      });
      return (
        <ErrorState
          title={headline.title}
          body={headline.body}
          details={error}
          onRetry={refresh}
        />
      );
    }
    if (loading) return <LoadingSkeleton label={bilingual("Loading source content…", "Kaynak içeriği yükleniyor…")} />;
    if (section === "overview") {
      return (
        <>
          {missing ? (
            <EmptyState
              art={<FileText size={40} strokeWidth={1.25} aria-hidden="true" />}
              title={missing === "skill" ? bilingual("This folder has no SKILL.md.", "Bu klasörde SKILL.md yok.") : bilingual("This folder has no overview document.", "Bu klasörde tanıtım belgesi yok.")}
              body={
                missing === "skill"
                  ? bilingual(
                      "The source was found, but the selected folder has no SKILL.md. Browse the files or open the repository’s main document.",
                      "Kaynağa ulaşıldı ama seçilen klasörde SKILL.md yok. Dosyalara göz atabilir ya da deponun ana belgesini açabilirsin.",
                    )
                  : bilingual(
                      "The source was found, but it has no README or SKILL.md. Browse the files or open the repository’s main document.",
                      "Kaynağa ulaşıldı ama README veya SKILL.md yok. Dosyalara göz atabilir ya da deponun ana belgesini açabilirsin.",
                    )
              }
              actions={
                <>
                  <Button onClick={() => props.onSection("files")}>{bilingual("Browse files", "Dosyalara göz at")}</Button>
                  <Button onClick={() => setChoice("repo")}>{bilingual("Open repository document", "Depo belgesini aç")}</Button>
                </>
              }
            />
          ) : null}
          {document ? <DocumentView record={document} base={markdownBase(document.path)} /> : null}
        </>
      );
    }
    if (section === "files") {
      if (openFile && document) return <DocumentView record={document} base={markdownBase(document.path)} onClose={() => setOpenFile("")} />;
      return (
        <FileList
          entries={entries}
          onOpen={(entry) => {
            if (entry.type === "dir") {
              setOpenFile("");
              setFolder(entry.path);
            } else setOpenFile(entry.path);
          }}
        />
      );
    }
    if (section === "releases" || section === "commits") {
      const releases = section === "releases";
      return (
        <>
          {history.length ? (
            <ol className="timeline">
              {history.map((entry, index) =>
                releases ? <ReleaseEntry key={index} release={entry as never} base={`${data?.url ?? item.source}/`} /> : <CommitEntry key={index} commit={entry as never} />,
              )}
            </ol>
          ) : (
            <EmptyState
              title={
                live
                  ? releases
                    ? bilingual("No published releases.", "Yayımlanmış sürüm yok.")
                    : bilingual("No commits on this page.", "Bu sayfada commit yok.")
                  : bilingual("History loads in the desktop app.", "Geçmiş masaüstü uygulamasında yüklenir.")
              }
              body={live ? bilingual("The other sections are still available in the dock.", "Diğer bölümler dock’ta duruyor.") : undefined}
            />
          )}
          {page > 1 || history.length >= HISTORY_PAGE ? (
            <nav className="history-pager" aria-label={bilingual("Pages", "Sayfalar")}>
              <Button size="sm" variant="ghost" disabled={page === 1} onClick={() => setPage(page - 1)}>
                {bilingual("Newer", "Daha yeni")}
              </Button>
              <span>{bilingual(`Page ${page}`, `Sayfa ${page}`)}</span>
              <Button size="sm" variant="ghost" disabled={history.length < HISTORY_PAGE} onClick={() => setPage(page + 1)}>
                {bilingual("Older", "Daha eski")}
              </Button>
            </nav>
          ) : null}
        </>
      );
    }
    return <SourceFacts data={data} item={props.item} />;
  })();

  const stats: Fact[] = [
    ...starsFact(item),
    { id: "license", label: bilingual("License", "Lisans"), value: data?.license || item.license || "—" },
    recipe?.revision
      ? { id: "revision", label: bilingual("Pinned revision", "Sabit sürüm"), value: recipe.revision.slice(0, 7), mono: true, title: recipe.revision }
      : revision && !isZeroRevision(revision)
        ? { id: "revision", label: bilingual("Revision", "Sürüm"), value: revision.slice(0, 7), mono: true, title: revision }
        : { id: "revision", label: bilingual("Revision", "Sürüm"), value: "—" },
    live
      ? { id: "fetched", label: bilingual("Fetched", "Okundu"), value: overview ? sourceDate(overview.fetchedAt) : "—" }
      : { id: "fetched", label: bilingual("Source", "Kaynak"), value: bilingual("Preview", "Önizleme") },
  ];

  const staleEnvelope = lastEnvelope?.stale ? lastEnvelope : overview?.stale ? overview : null;
  const banners = (
    <>
      {!live ? (
        <Banner tone="info">
          {bilingual(
            "Browser preview uses the catalog description. Live GitHub content loads in the desktop app.",
            "Arayüz önizlemesi: katalog açıklaması gösteriliyor. Canlı GitHub içeriği masaüstü uygulamasında yüklenir.",
          )}
        </Banner>
      ) : null}
      {staleEnvelope ? (
        <Banner tone="warning">
          {bilingual("Showing cached content.", "Önbellekteki içerik gösteriliyor.")} {backendText(staleEnvelope.warning ?? "")} {bilingual("Last fetched:", "Son okuma:")}{" "}
          {sourceDate(staleEnvelope.fetchedAt, true)}
        </Banner>
      ) : null}
    </>
  );

  const about: Fact[] = [
    { id: "publisher", label: bilingual("Publisher", "Yayıncı"), value: item.author },
    { id: "repository", label: bilingual("Repository", "Depo"), value: data?.repo || item.repo, title: data?.repo || item.repo },
    { id: "type", label: bilingual("Type", "Tür"), value: kindLabel(item) },
    { id: "license", label: bilingual("License", "Lisans"), value: data?.license || item.license || bilingual("See the source", "Kaynakta belirtilir") },
    recipe?.revision
      ? { id: "install-revision", label: bilingual("Install revision", "Kurulum sürümü"), value: recipe.revision.slice(0, 12), mono: true, title: recipe.revision }
      : {
          id: "install-revision",
          label: bilingual("Install revision", "Kurulum sürümü"),
          value: !recipe
            ? bilingual("Source guide", "Kaynak rehberi")
            : recipe.kind === "skill"
              ? bilingual("Resolved from source", "Kaynakta çözülür")
              : bilingual("HTTP connection", "HTTP bağlantısı"),
        },
    ...(root ? [{ id: "folder", label: bilingual("Folder", "Klasör"), value: root, mono: true }] : []),
  ];

  return (
    <DetailFrame
      {...frameInputs(props)}
      stats={stats}
      banners={banners}
      about={about}
      aboutLink={<RoutedLink href={item.source}>{bilingual("View source on GitHub", "Kaynağı GitHub’da gör")}</RoutedLink>}
      stamp={lastEnvelope ? `${live ? bilingual("Last fetched", "Son okuma") : bilingual("Preview", "Önizleme")} · ${sourceDate(lastEnvelope.fetchedAt, true)}` : undefined}
      busy={busy}
    >
      {head}
      {content}
    </DetailFrame>
  );
}

function SourceFacts({ data, item }: { data: OverviewRecord | null; item: DetailInputs["item"] }) {
  useLanguage();
  const revision = data?.revision ?? "";
  const facts: Fact[] = [
    { id: "repository", label: bilingual("Repository", "Depo"), value: data?.url ? <RoutedLink href={data.url}>{data.repo}</RoutedLink> : data?.repo ?? item.repo },
    { id: "folder", label: bilingual("Skill folder", "Skill klasörü"), value: data?.root || bilingual("Repository root", "Depo kökü"), mono: !!data?.root },
    { id: "commit", label: bilingual("Displayed commit", "Gösterilen commit"), value: isZeroRevision(revision) ? bilingual("Desktop app", "Masaüstü uygulaması") : revision, mono: !isZeroRevision(revision) },
    {
      id: "document-revision",
      label: bilingual("Document revision", "Belge sürümü"),
      value: data?.pinned
        ? bilingual("Pinned to the catalog’s install revision", "Katalogdaki kurulum sürümüne sabit")
        : bilingual("Resolved commit of the default branch", "Varsayılan dalın çözümlenmiş commit’i"),
    },
    { id: "branch", label: bilingual("Default branch", "Varsayılan dal"), value: data?.defaultBranch ?? "—", mono: true },
    { id: "license", label: bilingual("License", "Lisans"), value: data?.license || item.license || bilingual("Unspecified", "Belirtilmemiş") },
  ];
  return (
    <div className="source-facts">
      <p>{bilingual("The repository, folder and revision the install files come from.", "Kurulum dosyalarının geldiği depo, klasör ve sürüm.")}</p>
      <FactsList facts={facts} />
      {data?.url ? <RoutedLink href={data.url}>{bilingual("View the repository on GitHub", "Depoyu GitHub’da gör")}</RoutedLink> : null}
    </div>
  );
}
