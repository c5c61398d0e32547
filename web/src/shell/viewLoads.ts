import { startBenchmarkLoads } from "../benchmark/firstLoads";
import { startCollectionsLoads } from "../collections/firstLoads";
import type { Services } from "../services";
import { startSettingsLoads } from "../settings/firstLoads";
import type { ViewId } from "../navigation/views";

/** The requests a view sends the moment it is chosen, so that they do not wait for its first render. */
export function startViewLoads(view: ViewId, services: Services): void {
  if (view === "explore") startCollectionsLoads(services);
  else if (view === "benchmark") startBenchmarkLoads(services);
  else if (view === "settings") startSettingsLoads(services);
}
