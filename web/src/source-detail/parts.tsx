import { Check, ChevronRight, CloudOff, Copy, File, FileText, Folder, FolderRoot, GitCommitHorizontal, RefreshCw, Tag } from "lucide-react";
import { useEffect, useRef, useState, type ReactNode } from "react";
import { bilingual, useLanguage } from "../i18n/language";
import { RoutedLink } from "../item/LinkRouter";
import { IconButton } from "../ui/Button";
import { Badge } from "../ui/labels";
import { Button } from "../ui/Button";
import { EmptyState, Skeleton } from "../ui/feedback";
import { fileSize, sourceDate } from "./formats";
import { MarkdownDocument } from "./MarkdownDocument";
import { backendText } from "../i18n/backendTexts";

export type ListingEntry = { name: string; path: string; type: string; size?: number; url?: string };
export type PreviewRecord = { text: string; path: string; url?: string; size?: number };

export function SectionHead({ title, controls, onRefresh, busy, disabled }: { title?: string; controls?: ReactNode; onRefresh: () => void; busy: boolean; disabled?: boolean }) {
  useLanguage();
  return (
    <div className="section-head">
      {title ? <h2>{title}</h2> : null}
      {controls}
      <div className="section-head-actions">
        <IconButton
          size="sm"
          label={bilingual("Refresh source data", "Kaynak verilerini yenile")}
          tooltip
          disabled={busy || disabled}
          data-spinning={busy ? "" : undefined}
          icon={<RefreshCw size={14} strokeWidth={1.5} aria-hidden="true" />}
          onClick={onRefresh}
        />
      </div>
    </div>
  );
}

export function Banner({ tone, children }: { tone: "info" | "warning"; children: ReactNode }) {
  return (
    <p className="detail-banner" data-tone={tone} role={tone === "warning" ? "status" : undefined}>
      {children}
    </p>
  );
}

export function LoadingSkeleton({ label }: { label: string }) {
  return (
    <div className="detail-skeleton" role="status" aria-label={label}>
      <Skeleton shape="text" width="32%" height={20} />
      {["100%", "96%", "88%", "100%", "72%"].map((width, index) => (
        <Skeleton key={index} shape="text" width={width} />
      ))}
      <Skeleton shape="block" height={96} />
      {["94%", "100%", "64%"].map((width, index) => (
        <Skeleton key={index} shape="text" width={width} />
      ))}
    </div>
  );
}

export function ErrorState({ title, body, details, onRetry }: { title: string; body: string; details?: string; onRetry: () => void }) {
  useLanguage();
  return (
    <div className="detail-error" role="alert">
      <EmptyState
        art={<CloudOff size={40} strokeWidth={1.25} aria-hidden="true" />}
        title={title}
        body={body}
        actions={<Button onClick={onRetry}>{bilingual("Try again", "Tekrar dene")}</Button>}
      />
      {details ? (
        <details>
          <summary>{bilingual("Technical details", "Teknik ayrıntı")}</summary>
          <pre>{backendText(details)}</pre>
        </details>
      ) : null}
    </div>
  );
}

export function FileList({ entries, onOpen }: { entries: ListingEntry[]; onOpen: (entry: ListingEntry) => void }) {
  const language = useLanguage();
  if (entries.length === 0) {
    return <EmptyState title={bilingual("This folder is empty.", "Bu klasör boş.")} body={bilingual("There are no files to show here.", "Burada gösterilecek dosya yok.")} />;
  }
  const collator = new Intl.Collator(language === "tr" ? "tr-TR" : "en-US");
  const sorted = [...entries].sort((a, b) => (a.type === "dir") !== (b.type === "dir") ? (a.type === "dir" ? -1 : 1) : collator.compare(a.name, b.name));
  return (
    <ul className="file-list">
      {sorted.map((entry) => (
        <li key={entry.path}>
          <button type="button" data-type={entry.type} onClick={() => onOpen(entry)}>
            {entry.type === "dir" ? <Folder size={16} strokeWidth={1.5} aria-hidden="true" /> : <File size={16} strokeWidth={1.5} aria-hidden="true" />}
            <span className="file-name">{entry.name}</span>
            <span className="file-size">{entry.type === "dir" ? bilingual("Folder", "Klasör") : fileSize(entry.size)}</span>
            <ChevronRight size={14} strokeWidth={1.5} aria-hidden="true" />
          </button>
        </li>
      ))}
    </ul>
  );
}

export function FolderBar({ root, folder, file, onRoot, onUp, onCloseFile }: { root: string; folder: string; file: string; onRoot: () => void; onUp: () => void; onCloseFile: () => void }) {
  useLanguage();
  const below = folder !== root && folder ? (root && folder.startsWith(`${root}/`) ? folder.slice(root.length + 1) : folder) : "";
  const fileName = file ? file.split("/").pop() : "";
  const atRoot = !below && !file;
  return (
    <nav className="folder-bar" aria-label={bilingual("Folder", "Klasör")}>
      <button type="button" onClick={onRoot} aria-current={atRoot ? "location" : undefined}>
        <FolderRoot size={14} strokeWidth={1.5} aria-hidden="true" /> {root || bilingual("Repository root", "Depo kökü")}
      </button>
      {below ? (
        <>
          <span aria-hidden="true">/</span>
          <span aria-current={file ? undefined : "location"}>{below}</span>
        </>
      ) : null}
      {fileName ? (
        <>
          <span aria-hidden="true">/</span>
          <span aria-current="location">{fileName}</span>
        </>
      ) : null}
      {!atRoot ? (
        <Button size="sm" variant="ghost" onClick={file ? onCloseFile : onUp}>
          {file ? bilingual("Back to folder", "Klasöre dön") : bilingual("Parent folder", "Üst klasör")}
        </Button>
      ) : null}
    </nav>
  );
}

export function DocumentView({ record, base, onClose }: { record: PreviewRecord; base: string; onClose?: () => void }) {
  useLanguage();
  const markdown = /\.(md|markdown)$/i.test(record.path);
  return (
    <article className="document-view">
      <div className="document-bar">
        <FileText size={14} strokeWidth={1.5} aria-hidden="true" />
        <span className="document-path" title={record.path}>
          {record.path}
        </span>
        {record.size && record.size > 0 ? <span className="file-size">{fileSize(record.size)}</span> : null}
        {onClose ? (
          <Button size="sm" variant="ghost" onClick={onClose}>
            {bilingual("Close file", "Dosyayı kapat")}
          </Button>
        ) : null}
        {record.url ? <RoutedLink href={record.url}>{bilingual("View on GitHub", "GitHub’da gör")}</RoutedLink> : null}
      </div>
      {markdown ? <MarkdownDocument text={record.text} base={base} prose /> : <pre className="document-code">{record.text}</pre>}
    </article>
  );
}

type Release = { name?: string; tag_name?: string; prerelease?: boolean; published_at?: string; html_url?: string; body?: string };
type Commit = { sha?: string; html_url?: string; commit?: { message?: string; author?: { name?: string; date?: string } } };

export function ReleaseEntry({ release, base }: { release: Release; base: string }) {
  useLanguage();
  return (
    <li className="timeline-entry">
      <Tag size={14} strokeWidth={1.5} aria-hidden="true" />
      <div>
        <strong>{release.name || release.tag_name}</strong>
        {release.prerelease ? <Badge tone="warning">{bilingual("Prerelease", "Ön sürüm")}</Badge> : null}
        <p>
          <code>{release.tag_name}</code> · {sourceDate(release.published_at)} ·{" "}
          {release.html_url ? <RoutedLink href={release.html_url}>{bilingual("Release page", "Sürüm sayfası")}</RoutedLink> : null}
        </p>
        <details>
          <summary>{bilingual("Release notes", "Sürüm notları")}</summary>
          <MarkdownDocument text={release.body || bilingual("No notes were added for this release.", "Bu sürüm için not eklenmemiş.")} base={base} headingOffset={3} prose />
        </details>
      </div>
    </li>
  );
}

export function CommitEntry({ commit }: { commit: Commit }) {
  return (
    <li className="timeline-entry">
      <GitCommitHorizontal size={14} strokeWidth={1.5} aria-hidden="true" />
      <div>
        <strong>{(commit.commit?.message ?? "").split("\n")[0]}</strong>
        <p>
          {commit.commit?.author?.name} · {sourceDate(commit.commit?.author?.date)}{" "}
          {commit.html_url ? (
            <RoutedLink href={commit.html_url}>
              <code>{(commit.sha ?? "").slice(0, 7)}</code>
            </RoutedLink>
          ) : null}
        </p>
      </div>
    </li>
  );
}

export function CopyButton({ value }: { value: string }) {
  useLanguage();
  const [copied, setCopied] = useState(false);
  const timer = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(timer.current), []);
  return (
    <IconButton
      size="sm"
      label={copied ? bilingual("Copied", "Kopyalandı") : bilingual("Copy address", "Adresi kopyala")}
      icon={copied ? <Check size={14} strokeWidth={1.5} aria-hidden="true" /> : <Copy size={14} strokeWidth={1.5} aria-hidden="true" />}
      onClick={() => {
        navigator.clipboard?.writeText(value).then(
          () => {
            setCopied(true);
            window.clearTimeout(timer.current);
            timer.current = window.setTimeout(() => setCopied(false), 1400);
          },
          () => undefined,
        );
      }}
    />
  );
}
