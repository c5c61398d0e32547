import type { ReactNode } from "react";
import Markdown, { type Components } from "react-markdown";
import { ImageOff } from "lucide-react";
import { bilingual, useLanguage } from "../i18n/language";
import { safeLink } from "../lib/links";
import { useServices } from "../services";

type HeadingLevel = 1 | 2 | 3 | 4 | 5 | 6;

function DocumentLink({ href, children }: { href: string; children: ReactNode }) {
  const { desktop } = useServices();
  return (
    <a
      href={href}
      rel="noopener noreferrer"
      onClick={(event) => {
        event.preventDefault();
        void desktop.openDocument(href).catch(() => undefined);
      }}
    >
      {children}
    </a>
  );
}

export function DocumentImage({ src, alt, insideLink }: { src?: string; alt?: string; insideLink?: boolean }) {
  useLanguage();
  return (
    <span className="md-image">
      <ImageOff size={15} strokeWidth={1.5} aria-hidden="true" />
      <span>{alt || bilingual("Document image", "Belge görseli")}</span>
      {src && !insideLink ? (
        <>
          {" "}
          <DocumentLink href={src}>{bilingual("Open in source", "Kaynakta aç")}</DocumentLink>
        </>
      ) : null}
    </span>
  );
}

const headingCache = new Map<number, Components>();

function headings(offset: number): Components {
  const cached = headingCache.get(offset);
  if (cached) return cached;
  const map: Components = {};
  for (let level = 1 as HeadingLevel; level <= 6; level = (level + 1) as HeadingLevel) {
    const shown = Math.min(6, level + offset) as HeadingLevel;
    const Tag = `h${shown}` as const;
    map[`h${level}`] = ({ children }) => <Tag data-md-level={level}>{children}</Tag>;
  }
  headingCache.set(offset, map);
  return map;
}

/** A Markdown text shown safely: raw HTML skipped, addresses checked, images never loaded. */
export function MarkdownDocument({ text, base, headingOffset = 1, prose = false }: { text: string; base?: string; headingOffset?: number; prose?: boolean }) {
  const components: Components = {
    ...headings(headingOffset),
    a: ({ href, children }) => (href ? <DocumentLink href={href}>{children}</DocumentLink> : <>{children}</>),
    img: ({ src, alt }) => <DocumentImage src={typeof src === "string" && src ? src : undefined} alt={alt} />,
    table: ({ children }) => (
      <div className="md-table">
        <table>{children}</table>
      </div>
    ),
  };
  return (
    <div className="md-document" data-prose={prose ? "" : undefined}>
      <Markdown skipHtml urlTransform={(url) => safeLink(url, base) ?? ""} components={components}>
        {text}
      </Markdown>
    </div>
  );
}
