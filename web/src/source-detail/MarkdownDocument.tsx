import { createContext, useContext } from "react";
import Markdown, { type Components } from "react-markdown";
import { ImageOff } from "lucide-react";
import { bilingual, useLanguage } from "../i18n/language";
import { readFrontMatter } from "../lib/frontMatter";
import { RoutedLink } from "../item/LinkRouter";
import { safeLink } from "../lib/links";
import { markdownTables } from "../lib/markdownTables";

type HeadingLevel = 1 | 2 | 3 | 4 | 5 | 6;

/** Set below a link, so that an image there gets no link of its own. */
const InsideLink = createContext(false);

export function DocumentImage({ src, alt }: { src?: string; alt?: string }) {
  useLanguage();
  const insideLink = useContext(InsideLink);
  return (
    <span className="md-image">
      <ImageOff size={15} strokeWidth={1.5} aria-hidden="true" />
      <span>{alt || bilingual("Document image", "Belge görseli")}</span>
      {src && !insideLink ? (
        <>
          {" "}
          <RoutedLink href={src}>{bilingual("Open in source", "Kaynakta aç")}</RoutedLink>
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

const replaced: Components = {
  a: ({ href, children }) =>
    href ? (
      <RoutedLink href={href}>
        <InsideLink.Provider value>{children}</InsideLink.Provider>
      </RoutedLink>
    ) : (
      <InsideLink.Provider value>{children}</InsideLink.Provider>
    ),
  img: ({ src, alt }) => <DocumentImage src={typeof src === "string" && src ? src : undefined} alt={alt} />,
  table: ({ children }) => (
    <div className="md-table">
      <table>{children}</table>
    </div>
  ),
};

const plugins = [markdownTables];

/**
 * A Markdown text shown safely: raw HTML skipped (no raw-HTML plugin, so third-party text never
 * becomes markup), addresses checked, images never loaded, headings kept below the page's own.
 */
export function MarkdownDocument({ text, base, headingOffset = 1, prose = false }: { text: string; base?: string; headingOffset?: number; prose?: boolean }) {
  const { meta, body } = readFrontMatter(text);
  return (
    <div className="md-document" data-prose={prose ? "" : undefined}>
      {meta.length ? (
        <dl className="md-front-matter">
          {meta.map(([key, value], index) => (
            <div key={`${key}-${index}`}>
              <dt>{key}</dt>
              <dd>{value}</dd>
            </div>
          ))}
        </dl>
      ) : null}
      <Markdown skipHtml remarkPlugins={plugins} urlTransform={(url) => safeLink(url, base) ?? ""} components={{ ...headings(headingOffset), ...replaced }}>
        {body}
      </Markdown>
    </div>
  );
}
