/** The people settings the site keeps; `notify_app`, `notify_mail` and `show_activity` are bit sets. */
export type PeopleSettings = { notify_app: number; notify_mail: number; show_activity: number; [key: string]: unknown };

/**
 * One changed setting: the next settings (mail kept within the app bits, since a mail option needs
 * its app notification) and the patch to send: the changed key, and the reduced mail bits when
 * turning an app notification off turned its mail off too, so the site keeps what the page shows.
 */
export function settingsPatch(settings: PeopleSettings, key: string, value: unknown): { next: PeopleSettings; patch: Record<string, unknown> } {
  const next = { ...settings, [key]: value } as PeopleSettings;
  next.notify_mail = next.notify_mail & next.notify_app;
  const patch: Record<string, unknown> = { [key]: value };
  if (key !== "notify_mail" && next.notify_mail !== settings.notify_mail) patch.notify_mail = next.notify_mail;
  return { next, patch };
}

type BitLabel = { bit: number; label: { en: string; tr: string } };

/** The notification events of `notify_app` and `notify_mail`, in bit order. */
export const NOTIFY_BITS: readonly BitLabel[] = [
  { bit: 1, label: { en: "New follower", tr: "Yeni takipçi" } },
  { bit: 2, label: { en: "Connection requests", tr: "Bağlantı istekleri" } },
  { bit: 4, label: { en: "New message", tr: "Yeni mesaj" } },
  { bit: 8, label: { en: "Replies", tr: "Yanıtlar" } },
  { bit: 16, label: { en: "Updates from people you follow", tr: "Takip ettiklerinin güncellemeleri" } },
  { bit: 32, label: { en: "Tokens and badges", tr: "Jeton ve rozet" } },
  { bit: 64, label: { en: "News from your communities", tr: "Topluluklarından haberler" } },
];

/** What `show_activity` shows on the profile, in bit order. */
export const ACTIVITY_BITS: readonly BitLabel[] = [
  { bit: 1, label: { en: "Your comments and topics", tr: "Yorumların ve konuların" } },
  { bit: 2, label: { en: "Your showcase", tr: "Raf vitrinin" } },
  { bit: 4, label: { en: "Your token and badge trail", tr: "Jeton ve rozet izin" } },
  { bit: 8, label: { en: "Communities you joined", tr: "Katıldığın topluluklar" } },
];

/** Whether the mail option of a notification bit can be turned on. */
export function mailAvailable(settings: PeopleSettings, bit: number): boolean {
  return (settings.notify_app & bit) !== 0;
}
