import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { App } from "../App";
import type { Overview } from "../bridge/types";
import { ServicesProvider } from "../services";
import { ada, hostServices, overviewFixture } from "./fakeServices";

export type Table = Record<string, (args: Record<string, unknown>) => unknown>;

/** The whole app signed in as Ada with quiet settings commands, opened on Settings through the account menu. */
export async function openSettings(overview: Partial<Overview> = {}, table: Table = {}) {
  const user = userEvent.setup();
  const fake = hostServices({
    site_session: () => ({ signedIn: true, user: ada }),
    site_me: () => ({ user: ada }),
    overview: () => overviewFixture(overview),
    agent_health: () => [],
    report_setup: () => ({ collect: null, off: [], agents: [] }),
    reports_summary: () => ({}),
    get_measurement_status: () => ({ enabled: false, registered: false, deletionPending: false }),
    app_update_info: () => ({ supported: false, reason: "dev", current: "0.1.0", auto: true, lastChecked: null, attempts: [], ready: null, justUpdated: null }),
    ...table,
  });
  render(
    <ServicesProvider services={fake.services}>
      <App />
    </ServicesProvider>,
  );
  await user.click(await screen.findByRole("button", { name: "Account menu, Ada" }));
  await user.click(screen.getByRole("menuitem", { name: "Settings" }));
  await screen.findByRole("heading", { name: "Settings", level: 1 });
  return { user, ...fake };
}
