import { Check, Download, ThumbsUp, Trash2 } from "lucide-react";
import type { ReactNode } from "react";
import type { UsageStats } from "../bridge/types";
import { formatNumber } from "../i18n/format";

type Entry = { key: string; icon: ReactNode; value: string; word: string; prefix?: boolean };

/** One line of an item's usage numbers, in the language it is told. */
export function UsageStatsList({ stats, language }: { stats: UsageStats | undefined; language: "en" | "tr" }) {
  if (!stats) return null;
  const downloads = stats.downloads ?? 0;
  const installs = stats.installs ?? 0;
  const uninstalls = stats.uninstalls ?? 0;
  const liked = stats.liked ?? 0;
  const votes = liked + (stats.disliked ?? 0);
  if (downloads <= 0 && installs <= 0 && uninstalls <= 0 && votes <= 0) return null;
  const format = (n: number) => formatNumber(n, language);
  const en = language === "en";
  const share = votes > 0 ? format(Math.round((liked / votes) * 100)) : "";
  const icon = (node: ReactNode) => <span aria-hidden="true">{node}</span>;
  const entries: Entry[] = [];
  if (downloads > 0)
    entries.push({ key: "downloads", icon: icon(<Download size={12} />), value: format(downloads), word: en ? (downloads === 1 ? "download" : "downloads") : "indirme" });
  if (installs > 0) entries.push({ key: "installs", icon: icon(<Check size={12} />), value: format(installs), word: en ? "installed" : "kişi kurdu" });
  if (uninstalls > 0) entries.push({ key: "uninstalls", icon: icon(<Trash2 size={12} />), value: format(uninstalls), word: en ? "removed" : "kişi kaldırdı" });
  if (votes > 0) entries.push({ key: "votes", icon: icon(<ThumbsUp size={12} />), value: en ? `${share}%` : `%${share}`, word: en ? "liked it" : "beğendi" });
  return (
    <ul className="usage-stats" aria-label={en ? "Usage statistics" : "Kullanım istatistikleri"}>
      {entries.map((entry) => (
        <li key={entry.key} data-stat={entry.key}>
          {entry.icon}
          <b>{entry.value}</b> {entry.word}
        </li>
      ))}
    </ul>
  );
}
