import { siteHostedSlug, sourceKind } from "../navigation/views";
import { GitHubSourceView } from "./GitHubSourceView";
import { RecordView } from "./RecordView";
import { RegistrySourceView } from "./RegistrySourceView";
import type { DetailInputs } from "./types";

/** The item's source pages, by where the item comes from. */
export default function SourceDetail(props: DetailInputs) {
  const kind = sourceKind(props.item);
  if (kind === "github") return <GitHubSourceView {...props} />;
  if (kind === "registry") return <RegistrySourceView {...props} />;
  return <RecordView {...props} siteSlug={kind === "site" ? siteHostedSlug(props.item) : undefined} />;
}
