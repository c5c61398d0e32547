import { bilingual, useLanguage } from "../i18n/language";
import { Button } from "../ui/Button";
import { noticeText, offersScan } from "./rules";
import type { Finder } from "./useFinder";

/** How the terms were found; on the review step some notices offer a scan of the same folder. */
export function NoticeLine({ finder }: { finder: Finder }) {
  useLanguage();
  const text = noticeText(finder.notice);
  if (!text) return null;
  const scan = finder.step === "review" && offersScan(finder.notice);
  return (
    <div className="finder-notice" data-notice={finder.notice ?? undefined}>
      <p>{text}</p>
      {scan ? (
        <Button size="sm" disabled={finder.locked || !finder.folder} onClick={() => void finder.inspect(true)}>
          {bilingual("Scan project files", "Proje dosyalarını tara")}
        </Button>
      ) : null}
    </div>
  );
}
