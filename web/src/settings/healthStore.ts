import { useEffect, useSyncExternalStore } from "react";
import type { DesktopCommands } from "../desktop/commands";
import { earlyLoad } from "../lib/earlyLoad";
import { onePer } from "../lib/onePer";

export type HealthRecord = {
  id: string;
  name: string;
  status: "ok" | "missing" | "modified" | "unreadable" | string;
  detail: string;
  path: string;
  repairable: boolean;
};

export type AgentHealth = {
  id: string;
  name: string;
  detected: boolean;
  evidence: string;
  skillCount: number;
  skillsDir: string;
  skillsDirExists: boolean;
  /** Null when it cannot be tested (no folder on the way to it). */
  skillsDirWritable: boolean | null;
  config: string;
  configStatus: "ok" | "missing" | "invalid" | string;
  /** Why the settings file cannot be read, in the health view's words; null unless it is invalid. */
  configError: string | null;
  mcpServers: number;
  records: HealthRecord[];
};

export type HealthSnapshot = { health: AgentHealth[] | null; error: string; loading: boolean };

type Reader = Pick<DesktopCommands, "agentHealth">;

/**
 * The last agent health answer of one command client, shared by every screen that shows it. A read
 * while one runs joins it; the snapshot outlives the screens, so a screen opened again shows the last
 * answer at once.
 */
export class AgentHealthStore {
  private snapshotValue: HealthSnapshot = { health: null, error: "", loading: false };
  private inFlight: Promise<void> | null = null;
  private readonly listeners = new Set<() => void>();

  constructor(private readonly commands: Reader) {}

  snapshot = (): HealthSnapshot => this.snapshotValue;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  read(): Promise<void> {
    if (this.inFlight) return this.inFlight;
    this.publish({ ...this.snapshotValue, loading: true });
    this.inFlight = (async () => {
      try {
        const health = (await this.commands.agentHealth()) as AgentHealth[];
        this.publish({ health, error: "", loading: true });
      } catch (failure) {
        this.publish({ ...this.snapshotValue, error: String(failure) });
      } finally {
        this.inFlight = null;
        this.publish({ ...this.snapshotValue, loading: false });
      }
    })();
    return this.inFlight;
  }

  private publish(next: HealthSnapshot) {
    this.snapshotValue = next;
    this.listeners.forEach((listener) => listener());
  }
}

/** The store of this command client; every section given the same client shares it. */
export const healthStoreFor = onePer((commands: Reader) => new AgentHealthStore(commands));

/** The read Settings starts when it is chosen, taken by the first screen that mounts. */
export const earlyHealth = earlyLoad((store: AgentHealthStore) => store.read());

/** The health snapshot as it stands, for a screen inside one that reads it. */
export function useAgentHealthSnapshot(commands: Reader): { snapshot: HealthSnapshot; store: AgentHealthStore } {
  const store = healthStoreFor(commands);
  const snapshot = useSyncExternalStore(store.subscribe, store.snapshot);
  return { snapshot, store };
}

/** The health snapshot; the calling screen's mount takes the read begun when Settings was chosen, or starts one. */
export function useAgentHealth(commands: Reader): { snapshot: HealthSnapshot; store: AgentHealthStore } {
  const health = useAgentHealthSnapshot(commands);
  const { store } = health;
  useEffect(() => {
    void earlyHealth.take(store);
  }, [store]);
  return health;
}
