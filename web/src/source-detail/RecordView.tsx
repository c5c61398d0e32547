import { bilingual, useLanguage } from "../i18n/language";
import { SITE_HOST, SITE_URL } from "../config/site";
import { FactsList, starsFact, type Fact } from "../item/blocks";
import { itemPublisher } from "../item/publisher";
import { kindLabel } from "../item/trust";
import { itemDescription } from "../lib/itemDescription";
import { RoutedLink } from "../item/LinkRouter";
import { DetailFrame, frameInputs } from "./DetailFrame";
import { Banner } from "./parts";
import type { DetailInputs } from "./types";

/**
 * The page of an item no source reader applies to: it shows what the item's record holds and reads nothing.
 * An item whose page is on the service's site (`siteSlug`) says so and opens that page in the site's
 * window; any other item links to the publisher's page.
 */
export function RecordView(props: DetailInputs & { siteSlug?: string }) {
  const language = useLanguage();
  const { item, section, siteSlug } = props;
  const license = item.license || bilingual("See the source", "Kaynakta belirtilir");
  const about: Fact[] = [
    { id: "publisher", label: bilingual("Publisher", "Yayıncı"), value: itemPublisher(item) || "—" },
    { id: "type", label: bilingual("Type", "Tür"), value: kindLabel(item) },
    ...(siteSlug ? [{ id: "listed", label: bilingual("Listed on", "Listelendiği yer"), value: SITE_HOST }] : []),
    { id: "license", label: bilingual("License", "Lisans"), value: license },
  ];
  // The site's own address, not the record's: the link opens the page of the site this build talks to.
  const aboutLink = siteSlug
    ? <RoutedLink href={`${SITE_URL}/k/${siteSlug}`}>{bilingual(`Open it on ${SITE_HOST}`, `${SITE_HOST}’da aç`)}</RoutedLink>
    : item.source
      ? <RoutedLink href={item.source}>{bilingual("View the publisher’s page", "Yayıncının sayfasını gör")}</RoutedLink>
      : null;
  const siteNote = siteSlug ? (
    <Banner tone="info">
      {bilingual(
        `This tool’s source page is on ${SITE_HOST}, which shows it there; here you see what the catalog holds.`,
        `Bu aracın kaynak sayfası ${SITE_HOST}’da ve orada gösterilir; burada katalogdaki bilgileri görüyorsun.`,
      )}
    </Banner>
  ) : null;
  return (
    <DetailFrame
      {...frameInputs(props)}
      stats={siteSlug ? starsFact(item) : []}
      banners={siteNote}
      about={about}
      aboutLink={aboutLink}
      busy={false}
    >
      {section === "source" && siteSlug ? (
        <FactsList
          facts={[
            { id: "listed", label: bilingual("Listed on", "Listelendiği yer"), value: SITE_HOST },
            { id: "license", label: bilingual("License", "Lisans"), value: license },
          ]}
        />
      ) : (
        <p className="detail-description-only">{itemDescription(item, language)}</p>
      )}
    </DetailFrame>
  );
}
