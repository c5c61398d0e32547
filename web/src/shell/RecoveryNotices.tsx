import { useState } from "react";
import type { Overview, SetAside } from "../bridge/types";
import type { DesktopApi } from "../desktop/api";
import { backendFailure, backendText } from "../i18n/backendTexts";
import { bilingual } from "../i18n/language";
import { Button } from "../ui/Button";

type Props = {
  overview: Pick<Overview, "recoveryWarning" | "recoverySetAside" | "recoveryStartWith" | "recoveryNotes">;
  desktop: Pick<DesktopApi, "setAsideInterruptedChange">;
  /** Loads the overview again, which tells what still waits. */
  reload: () => Promise<unknown>;
  showToast: (text: string, error?: boolean) => void;
};

/**
 * What interrupted changes ask of the person: the warning of one that keeps every change waiting, with its way out
 * where the page can take it (setting the change aside) and what that left; and the empty folders they left at a
 * skill's name, which the person may remove.
 */
export function RecoveryNotices({ overview, desktop, reload, showToast }: Props) {
  const [setAside, setSetAside] = useState<SetAside | null>(null);
  const [busy, setBusy] = useState(false);
  const check = () => reload().catch((failure: unknown) => showToast(String(failure), true));
  const putAside = () => {
    setBusy(true);
    desktop
      .setAsideInterruptedChange()
      .then((done) => {
        setSetAside(done);
        return check();
      })
      .catch((failure: unknown) => showToast(backendFailure(failure), true))
      .finally(() => setBusy(false));
  };
  return (
    <>
      {overview.recoveryWarning ? (
        <RecoveryNotice
          warning={overview.recoveryWarning}
          onCheck={check}
          onSetAside={overview.recoverySetAside ? putAside : undefined}
          startWith={overview.recoveryStartWith}
          busy={busy}
        />
      ) : null}
      {setAside ? <SetAsideNotice done={setAside} onClose={() => setSetAside(null)} /> : null}
      {overview.recoveryNotes?.length ? <LeftFoldersNotice notes={overview.recoveryNotes} onCheck={check} /> : null}
    </>
  );
}

export function RecoveryNotice({
  warning,
  onCheck,
  onSetAside,
  startWith,
  busy,
}: {
  warning: string;
  onCheck: () => void;
  onSetAside?: () => void;
  /** The variable setting to start with that settles the change, before setting it aside. */
  startWith?: string;
  busy?: boolean;
}) {
  return (
    <section className="recovery-notice" role="status">
      <h2>{bilingual("An interrupted installation needs attention.", "Yarım kalan bir kurulumun kontrol edilmesi gerekiyor.")}</h2>
      <p>
        {bilingual(
          "Your files were preserved. Review the details and check again to continue installing or removing tools.",
          "Dosyaların korundu. Kuruluma veya kaldırmaya devam etmek için ayrıntılara bakıp tekrar kontrol et.",
        )}
      </p>
      {startWith ? (
        <StartWithWay startWith={startWith} />
      ) : onSetAside ? (
        <p>
          {bilingual(
            "No removal reaches this change. Set it aside to go on: its record is kept, and the agents’ files stay as they are.",
            "Bu değişikliğe hiçbir kaldırma ulaşamıyor. Devam etmek için onu kenara al: kaydı saklanır, ajanların dosyalarına dokunulmaz.",
          )}
        </p>
      ) : null}
      <details>
        <summary>{bilingual("Technical details", "Teknik ayrıntılar")}</summary>
        <pre>{backendText(warning)}</pre>
      </details>
      <div className="workspace-failure-actions">
        {onSetAside ? (
          <Button variant="primary" onClick={onSetAside} loading={busy}>
            {bilingual("Set the interrupted change aside", "Yarım kalan değişikliği kenara al")}
          </Button>
        ) : null}
        <Button onClick={onCheck}>{bilingual("Check again", "Tekrar kontrol et")}</Button>
      </div>
    </section>
  );
}

/** The way out of a change made for an agent folder the application does not look in now: the start that settles it. */
function StartWithWay({ startWith }: { startWith: string }) {
  return (
    <>
      <p>
        {bilingual(
          "This change was made for an agent folder QUV skills does not look in now. To finish it, quit QUV skills and start it with ",
          "Bu değişiklik, QUV skills’in şu an bakmadığı bir ajan klasörü için yapıldı. Tamamlamak için QUV skills’ten çık ve onu ",
        )}
        <code>{startWith}</code>
        {bilingual(".", " ile başlat.")}
      </p>
      <p>
        {bilingual(
          "Set it aside only if that folder is gone for good: what the change wrote there then stays, with no install to remove it.",
          "Onu yalnızca o klasör kalıcı olarak gittiyse kenara al: değişikliğin orada yazdıkları, onları kaldıracak bir kurulum olmadan kalır.",
        )}
      </p>
    </>
  );
}

/** What setting the change aside did: where its record is kept, and what it names that was left as it is. */
export function SetAsideNotice({ done, onClose }: { done: SetAside; onClose: () => void }) {
  return (
    <section className="recovery-notice" role="status">
      <h2>{bilingual("The interrupted change was set aside.", "Yarım kalan değişiklik kenara alındı.")}</h2>
      <p>{bilingual(`Installs, removals and switches work again. Its record is kept in ${done.record}.`, `Kurma, kaldırma ve açıp kapatma yeniden çalışıyor. Kaydı ${done.record} dosyasında saklanıyor.`)}</p>
      {!done.read ? (
        <p>
          {bilingual(
            "The record could not be read, so what the change may have left is not known; the agents’ files were left as they are.",
            "Kayıt okunamadığı için değişikliğin ne bırakmış olabileceği bilinmiyor; ajanların dosyalarına dokunulmadı.",
          )}
        </p>
      ) : done.left.length ? (
        <>
          <p>{bilingual("The change names these, left as they are; look them over:", "Değişikliğin adını verdiği şu yerlere dokunulmadı; onlara bir göz at:")}</p>
          <ul>
            {done.left.map((path) => (
              <li key={path}>
                <code>{path}</code>
              </li>
            ))}
          </ul>
        </>
      ) : (
        <p>{bilingual("Nothing the change names is left.", "Değişikliğin adını verdiği yerlerde hiçbir şey kalmadı.")}</p>
      )}
      <div className="workspace-failure-actions">
        <Button onClick={onClose}>{bilingual("Close", "Kapat")}</Button>
      </div>
    </section>
  );
}

/** The empty folders interrupted changes left at a skill's name, each with what the person may do. */
export function LeftFoldersNotice({ notes, onCheck }: { notes: string[]; onCheck: () => void }) {
  return (
    <section className="recovery-notice" role="status">
      <h2>
        {notes.length === 1
          ? bilingual("An interrupted change left an empty folder.", "Yarım kalan bir değişiklik boş bir klasör bıraktı.")
          : bilingual("Interrupted changes left empty folders.", "Yarım kalan değişiklikler boş klasörler bıraktı.")}
      </h2>
      {notes.map((note) => (
        <p key={note}>{backendText(note)}</p>
      ))}
      <div className="workspace-failure-actions">
        <Button onClick={onCheck}>{bilingual("Check again", "Tekrar kontrol et")}</Button>
      </div>
    </section>
  );
}
