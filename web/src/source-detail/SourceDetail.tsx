import { bilingual, useLanguage } from "../i18n/language";
import { type Fact } from "../item/blocks";
import { kindLabel } from "../item/trust";
import { itemDescription } from "../lib/itemDescription";
import { RoutedLink } from "../item/LinkRouter";
import { sourceKind } from "../navigation/views";
import { DetailFrame } from "./DetailFrame";
import { GitHubSourceView } from "./GitHubSourceView";
import { RegistrySourceView } from "./RegistrySourceView";
import { sectionName, type DetailInputs } from "./types";

/** A source no reader knows: the page shows the catalog's description, not a failure. */
function DescriptionOnlyView(props: DetailInputs) {
  const language = useLanguage();
  const { item, section } = props;
  const about: Fact[] = [
    { id: "publisher", label: bilingual("Publisher", "Yayıncı"), value: item.author },
    { id: "type", label: bilingual("Type", "Tür"), value: kindLabel(item) },
    { id: "license", label: bilingual("License", "Lisans"), value: item.license || bilingual("See the source", "Kaynakta belirtilir") },
  ];
  return (
    <DetailFrame
      item={item}
      stats={[]}
      favorite={props.favorite}
      onFavorite={props.onFavorite}
      install={props.install}
      onInstallVisible={props.onInstallVisible}
      section={section}
      sectionName={sectionName(section)}
      about={about}
      aboutLink={item.source ? <RoutedLink href={item.source}>{bilingual("View the publisher’s page", "Yayıncının sayfasını gör")}</RoutedLink> : null}
      busy={false}
    >
      <p className="detail-description-only">{itemDescription(item, language)}</p>
    </DetailFrame>
  );
}

/** The item's source pages, by where the item comes from. */
export default function SourceDetail(props: DetailInputs) {
  const kind = sourceKind(props.item);
  if (kind === "github") return <GitHubSourceView {...props} />;
  if (kind === "registry") return <RegistrySourceView {...props} />;
  return <DescriptionOnlyView {...props} />;
}
