import { useRoot } from "../shell/rootContext";
import { CommunityView } from "./CommunityView";

/** The Community tab as the root mounts it: every new link starts the view afresh. */
export function CommunityScreen() {
  const root = useRoot();
  return <CommunityView key={root.communityLink?.n ?? 0} />;
}
