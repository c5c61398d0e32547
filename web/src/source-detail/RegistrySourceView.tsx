import { useEffect, useState } from "react";
import { bilingual, useLanguage } from "../i18n/language";
import { formatCompact, formatNumber } from "../i18n/format";
import { useServices } from "../services";
import type { Envelope } from "../bridge/types";
import { FactsList, type Fact } from "../item/blocks";
import { itemPublisher } from "../item/publisher";
import { kindLabel } from "../item/trust";
import { itemDescription } from "../lib/itemDescription";
import { RoutedLink } from "../item/LinkRouter";
import { SKILLS_REGISTRY_HOST } from "../config/site";
import { EmptyState } from "../ui/feedback";
import { Badge } from "../ui/labels";
import { DetailFrame, frameInputs } from "./DetailFrame";
import { sourceDate } from "./formats";
import { MarkdownDocument } from "./MarkdownDocument";
import { Banner, CopyButton, ErrorState, LoadingSkeleton, SectionHead } from "./parts";
import { sectionName, type DetailInputs } from "./types";
import { backendText } from "../i18n/backendTexts";
import { failureHeadline } from "./failureHeadline";

type ExternalRecord = {
  kind?: string;
  title?: string;
  summary?: string;
  readme?: string;
  version?: string;
  changelog?: string;
  license?: string;
  stats?: { downloads?: number; installs?: number; stars?: number } | null;
  owner?: string;
  updatedAt?: number | string | null;
  remotes?: { type?: string; url?: string }[];
  packages?: { registryType?: string; identifier?: string; version?: string }[];
  repository?: string;
  website?: string;
  status?: string;
};

function count(value: unknown): { value: string; title?: string } {
  if (typeof value !== "number" || !Number.isFinite(value)) return { value: "—" };
  return value >= 10_000 ? { value: formatCompact(value), title: formatNumber(value) } : { value: formatNumber(value), title: formatNumber(value) };
}

function updated(value: ExternalRecord["updatedAt"]): string | undefined {
  if (value === null || value === undefined || value === "") return undefined;
  return sourceDate(typeof value === "number" ? value / 1000 : value);
}

const withoutScheme = (address: string) => address.replace(/^https:\/\//, "");

/** The page of an item listed in the skills registry or the MCP server registry. */
export function RegistrySourceView(props: DetailInputs) {
  const language = useLanguage();
  const { desktop } = useServices();
  const { item, section } = props;
  const read = props.readSource ?? desktop.source;
  const [envelope, setEnvelope] = useState<Envelope | null>(null);
  const [error, setError] = useState("");
  const [refresh, setRefresh] = useState(0);

  useEffect(() => {
    let current = true;
    setEnvelope(null);
    setError("");
    read(item.id, "external", "", "", 1, refresh > 0).then(
      (answer) => current && setEnvelope(answer),
      (failure: unknown) => current && setError(String(failure)),
    );
    return () => {
      current = false;
    };
  }, [refresh, item.id]);

  const record = (envelope?.data ?? {}) as ExternalRecord;
  const skillsRegistry = record.kind === "clawhub" || item.source.includes(SKILLS_REGISTRY_HOST);
  const license = record.license || item.license || "";
  const listedOn = skillsRegistry ? SKILLS_REGISTRY_HOST : "MCP Registry";
  const updatedText = updated(record.updatedAt);
  const busy = !envelope && !error;
  const again = () => setRefresh((n) => n + 1);

  const stats: Fact[] =
    skillsRegistry && record.stats
      ? [
          { id: "downloads", label: bilingual("Downloads", "İndirme"), ...count(record.stats.downloads) },
          { id: "installs", label: bilingual("Installs", "Kurulum"), ...count(record.stats.installs) },
          { id: "stars", label: bilingual("Stars", "Yıldız"), ...count(record.stats.stars) },
          { id: "version", label: bilingual("Version", "Sürüm"), value: record.version || "—", mono: !!record.version },
          ...(updatedText ? [{ id: "updated", label: bilingual("Updated", "Güncellendi"), value: updatedText }] : []),
        ]
      : [
          { id: "license", label: bilingual("License", "Lisans"), value: license || "—" },
          { id: "version", label: bilingual("Version", "Sürüm"), value: record.version || "—", mono: !!record.version },
          { id: "listed", label: bilingual("Listed on", "Listelendiği yer"), value: listedOn },
          ...(updatedText ? [{ id: "updated", label: bilingual("Updated", "Güncellendi"), value: updatedText }] : []),
        ];

  const content = (() => {
    if (error) {
      const headline = failureHeadline(error, {
        title: bilingual("Content is unavailable", "İçerik şu an yüklenemedi"),
        body: bilingual("Check your connection and try again. The catalog description is shown above.", "Bağlantını kontrol edip tekrar deneyebilirsin. Katalog açıklaması yukarıda."),
      });
      return (
        <ErrorState
          title={headline.title}
          body={headline.body}
          details={error}
          onRetry={again}
        />
      );
    }
    if (!envelope) return <LoadingSkeleton label={bilingual("Loading content…", "İçerik yükleniyor…")} />;
    if (section === "source") {
      const remotes = record.remotes ?? [];
      const packages = record.packages ?? [];
      const facts: Fact[] = [
        { id: "listed", label: bilingual("Listed on", "Listelendiği yer"), value: listedOn },
        ...(record.status ? [{ id: "status", label: bilingual("Status", "Durum"), value: record.status === "active" ? bilingual("Active", "Etkin") : record.status }] : []),
        ...(record.repository ? [{ id: "repository", label: bilingual("Repository", "Depo"), value: <RoutedLink href={record.repository}>{withoutScheme(record.repository)}</RoutedLink> }] : []),
        ...(record.website ? [{ id: "website", label: bilingual("Website", "Web sitesi"), value: <RoutedLink href={record.website}>{withoutScheme(record.website)}</RoutedLink> }] : []),
        { id: "license", label: bilingual("License", "Lisans"), value: license || bilingual("Unspecified", "Belirtilmemiş") },
      ];
      return (
        <>
          {remotes.length ? (
            <section className="registry-block">
              <h3>{bilingual("Endpoints", "Adresler")}</h3>
              <ul>
                {remotes.map((remote, index) => (
                  <li key={index}>
                    <Badge>{remote.type}</Badge> <code>{remote.url}</code> <CopyButton value={remote.url ?? ""} />
                  </li>
                ))}
              </ul>
              <p>{bilingual("Installing adds this endpoint to the agent’s MCP config.", "Kurulum bu adresi ajanının MCP ayarına ekler.")}</p>
            </section>
          ) : null}
          {packages.length ? (
            <section className="registry-block">
              <h3>{bilingual("Packages", "Paketler")}</h3>
              <ul>
                {packages.map((entry, index) => (
                  <li key={index}>
                    <Badge>{entry.registryType || bilingual("package", "paket")}</Badge> <code>{entry.version ? `${entry.identifier}@${entry.version}` : entry.identifier}</code>{" "}
                    <CopyButton value={entry.identifier ?? ""} />
                  </li>
                ))}
              </ul>
              <p>
                {bilingual(
                  "One-click MCP installs use the remote endpoint when there is one; local packages are not installed in this version.",
                  "Tek tıkla MCP kurulumu varsa uzak adresi kullanır; yerel paketler bu sürümde kurulmaz.",
                )}
              </p>
            </section>
          ) : null}
          <FactsList facts={facts} />
          {!remotes.length && !packages.length && !record.repository ? (
            <EmptyState title={bilingual("No endpoints or packages listed.", "Listelenmiş adres veya paket yok.")} body={bilingual("The publisher’s entry has the remaining details.", "Diğer ayrıntılar yayıncının kaydında.")} />
          ) : null}
        </>
      );
    }
    return (
      <>
        {record.readme ? <MarkdownDocument text={record.readme} base={item.source} prose /> : <p>{record.summary || itemDescription(item, language)}</p>}
        {record.changelog ? (
          <section className="registry-block">
            <h3>{bilingual("Latest release notes", "Son sürüm notları")}</h3>
            <p>{record.changelog}</p>
          </section>
        ) : null}
      </>
    );
  })();

  const about: Fact[] = [
    { id: "publisher", label: bilingual("Publisher", "Yayıncı"), value: record.owner || itemPublisher(item) || "—" },
    { id: "type", label: bilingual("Type", "Tür"), value: kindLabel(item) },
    { id: "listed", label: bilingual("Listed on", "Listelendiği yer"), value: listedOn },
    { id: "license", label: bilingual("License", "Lisans"), value: license || bilingual("Unspecified", "Belirtilmemiş") },
    ...(record.version ? [{ id: "version", label: bilingual("Version", "Sürüm"), value: record.version, mono: true }] : []),
    ...(updatedText ? [{ id: "updated", label: bilingual("Updated", "Güncellendi"), value: updatedText }] : []),
  ];

  return (
    <DetailFrame
      {...frameInputs(props)}
      name={record.title}
      summary={record.summary}
      badges={record.version ? <Badge>{`v${record.version}`}</Badge> : null}
      stats={stats}
      banners={
        envelope?.stale ? (
          <Banner tone="warning">
            {bilingual("Showing cached content.", "Önbellekteki içerik gösteriliyor.")} {backendText(envelope.warning ?? "")}
          </Banner>
        ) : null
      }
      about={about}
      aboutLink={
        <RoutedLink href={item.source}>
          {skillsRegistry ? bilingual("View source on ClawHub", `Kaynağı ${SKILLS_REGISTRY_HOST}’de gör`) : bilingual("View the registry entry", "Registry kaydını gör")}
        </RoutedLink>
      }
      stamp={envelope ? `${bilingual("Last fetched", "Son okuma")} · ${sourceDate(envelope.fetchedAt, true)}` : undefined}
      busy={busy}
    >
      <SectionHead title={section === "source" ? sectionName(section) : undefined} onRefresh={again} busy={busy} />
      {content}
    </DetailFrame>
  );
}
