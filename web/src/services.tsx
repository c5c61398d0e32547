import { createContext, useContext, type ReactNode } from "react";
import { desktop, type DesktopApi } from "./desktop/api";
import { commands, type DesktopCommands } from "./desktop/commands";
import { finder, type FinderCommands } from "./desktop/finderCommands";
import { siteLayer, type SiteLayer } from "./site/call";
import { site, type SiteCommands } from "./site/commands";
import { SessionStore, type SessionStoreImpl } from "./site/session";
import { siteExtras, type SiteWrappers } from "./site/wrappers";

/** What the screens reach the application through; tests hand in fakes. */
export type Services = {
  desktop: DesktopApi;
  site: SiteCommands;
  siteLayer: SiteLayer;
  session: SessionStoreImpl;
  /** Health, report and benchmark commands. */
  commands: DesktopCommands;
  /** Skill update, benchmark summary and community site commands. */
  siteExtras: SiteWrappers;
  /** The skill finder's agent, folder, inspection and lookup commands. */
  finder: FinderCommands;
};

const defaults: Services = { desktop, site, siteLayer, session: SessionStore, commands, siteExtras, finder };

const ServicesContext = createContext<Services>(defaults);

export function ServicesProvider({ services, children }: { services: Partial<Services>; children: ReactNode }) {
  return <ServicesContext.Provider value={{ ...defaults, ...services }}>{children}</ServicesContext.Provider>;
}

export function useServices(): Services {
  return useContext(ServicesContext);
}
