/** The people settings the site keeps; `notify_app`, `notify_mail` and `show_activity` are bit sets. */
export type PeopleSettings = { notify_app: number; notify_mail: number; show_activity: number; [key: string]: unknown };

/**
 * One changed setting: the next settings (mail kept within the app bits, since a mail option needs
 * its app notification) and the patch to send, which holds only the changed key.
 */
export function settingsPatch(settings: PeopleSettings, key: string, value: unknown): { next: PeopleSettings; patch: Record<string, unknown> } {
  const next = { ...settings, [key]: value } as PeopleSettings;
  next.notify_mail = next.notify_mail & next.notify_app;
  return { next, patch: { [key]: value } };
}

/** Whether the mail option of a notification bit can be turned on. */
export function mailAvailable(settings: PeopleSettings, bit: number): boolean {
  return (settings.notify_app & bit) !== 0;
}
