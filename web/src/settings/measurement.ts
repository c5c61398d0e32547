import { useSyncExternalStore } from "react";
import type { DesktopCommands, MeasurementStatus } from "../desktop/commands";
import { earlyLoad } from "../lib/earlyLoad";
import { onePer } from "../lib/onePer";

type Client = Pick<DesktopCommands, "getMeasurementStatus" | "setMeasurementEnabled" | "measurementForget">;

/**
 * The measurement status of the page. Reads share one request while it runs; a change publishes its
 * answer, and a read that began before a change never publishes over it. A failed change reads the
 * status again before it fails, so the switch shows the real state.
 */
export class MeasurementStore {
  private statusValue: MeasurementStatus | null = null;
  private changes = 0;
  private reading: Promise<MeasurementStatus> | null = null;
  private readonly listeners = new Set<() => void>();

  constructor(private readonly client: Client) {}

  status = (): MeasurementStatus | null => this.statusValue;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  read(): Promise<MeasurementStatus> {
    if (this.reading) return this.reading;
    const at = this.changes;
    this.reading = this.client
      .getMeasurementStatus()
      .then((status) => {
        if (at === this.changes) this.publish(status);
        return status;
      })
      .finally(() => {
        this.reading = null;
      });
    return this.reading;
  }

  setEnabled(enabled: boolean): Promise<MeasurementStatus> {
    return this.change(() => this.client.setMeasurementEnabled(enabled));
  }

  forget(): Promise<MeasurementStatus> {
    return this.change(() => this.client.measurementForget());
  }

  private async change(work: () => Promise<MeasurementStatus>): Promise<MeasurementStatus> {
    this.changes += 1;
    try {
      const status = await work();
      this.publish(status);
      return status;
    } catch (failure) {
      this.reading = null;
      await this.read().catch(() => undefined);
      throw failure;
    }
  }

  private publish(status: MeasurementStatus) {
    this.statusValue = status;
    this.listeners.forEach((listener) => listener());
  }
}

export const measurementStoreFor = onePer((client: Client) => new MeasurementStore(client));

/** The read Settings starts when it is chosen, taken by its measurement rows when they mount. */
export const earlyMeasurement = earlyLoad((store: MeasurementStore) => store.read());

export function useMeasurementStatus(store: MeasurementStore): MeasurementStatus | null {
  return useSyncExternalStore(store.subscribe, store.status);
}
