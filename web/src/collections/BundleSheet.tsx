import { useEffect, useRef, useState } from "react";
import { bilingual, useLanguage } from "../i18n/language";
import { AccessGate, gateState } from "../account/AccessGate";
import { useServices } from "../services";
import { useSession } from "../site/session";
import { errorText, toSiteError, type SiteError } from "../site/errors";
import { SITE_HOST } from "../config/site";
import { Button } from "../ui/Button";
import { Sheet } from "../ui/Dialog";
import { Badge } from "../ui/labels";
import { Skeleton } from "../ui/feedback";
import {
  credits,
  knownTotal,
  partOwnedText,
  questionText,
  readBundleDetail,
  shortText,
  skillsCount,
  unlockState,
  type BundleDetail,
} from "./bundles";

export type BundleRef = { id: string; title: string };

type Unlock =
  | { phase: "start" }
  | { phase: "confirming" }
  | { phase: "unlocking"; before: number | undefined }
  | { phase: "unlocked"; cost: number; before: number | undefined };

const UNLOCK_PURPOSE = { en: "unlock bundles", tr: "Paket açmak" };

/** A bundle's skills, price and unlock, in a side sheet; `onGetCredits` leads to the plans. */
export function BundleSheet({ bundle, onClose, onGetCredits }: { bundle: BundleRef | null; onClose: () => void; onGetCredits: () => void }) {
  useLanguage();
  const { site, session: store } = useServices();
  const session = useSession(store);
  const [detail, setDetail] = useState<BundleDetail | null>(null);
  const [failure, setFailure] = useState<SiteError | null>(null);
  const [reads, setReads] = useState(0);
  const [unlock, setUnlock] = useState<Unlock>({ phase: "start" });
  const [unlockError, setUnlockError] = useState<SiteError | null>(null);
  const [loadingMore, setLoadingMore] = useState(false);
  const unlockButton = useRef<HTMLButtonElement | null>(null);
  const spendButton = useRef<HTMLButtonElement | null>(null);
  const id = bundle?.id ?? null;
  const email = session.user?.email ?? null;

  useEffect(() => {
    if (!id) {
      setDetail(null);
      setFailure(null);
      setUnlock({ phase: "start" });
      setUnlockError(null);
      return;
    }
    let shown = true;
    setFailure(null);
    site.siteBundle(id, 1).then(
      (answer) => {
        if (!shown) return;
        setDetail(readBundleDetail(answer));
        setFailure(null);
      },
      (error: unknown) => {
        if (shown) setFailure(toSiteError(error));
      },
    );
    return () => {
      shown = false;
    };
  }, [id, email, reads, site]);

  useEffect(() => {
    if (unlock.phase === "confirming") spendButton.current?.focus();
  }, [unlock.phase]);

  const gate = gateState(session);
  const total = knownTotal(session.me?.credits, session.user !== null);
  const state = detail ? unlockState(detail, gate, total) : null;
  const title = detail?.title || bundle?.title || "";

  const showMore = async () => {
    if (!id || !detail || loadingMore) return;
    setLoadingMore(true);
    try {
      const next = readBundleDetail(await site.siteBundle(id, detail.page + 1));
      setDetail((current) => (current ? { ...current, page: next.page, more: next.more, skills: [...current.skills, ...next.skills] } : current));
    } catch {
      // The list stays as it was.
    } finally {
      setLoadingMore(false);
    }
  };

  const runUnlock = async () => {
    if (!id || !detail) return;
    const before = total;
    setUnlock({ phase: "unlocking", before });
    setUnlockError(null);
    try {
      const answer = await site.siteBundleUnlock(id);
      await store.refresh();
      const cost = typeof answer?.cost === "number" ? answer.cost : detail.cost;
      setUnlock({ phase: "unlocked", cost, before });
      setReads((n) => n + 1);
    } catch (error) {
      const siteError = toSiteError(error);
      if (siteError.kind === "conflict" && siteError.code === "sahip") {
        setUnlock({ phase: "start" });
        setReads((n) => n + 1);
        return;
      }
      setUnlockError(siteError);
      setUnlock({ phase: "start" });
      if (siteError.kind === "paymentRequired") await store.refresh();
    }
  };

  const close = () => {
    setUnlock({ phase: "start" });
    setUnlockError(null);
    onClose();
  };

  const getCredits = () => {
    close();
    onGetCredits();
  };

  const footer = (() => {
    if (!detail || !state) return <p className="bundle-footer-note" role={failure ? "alert" : "status"}>{failure ? errorText(failure) : bilingual("Loading the price…", "Fiyat yükleniyor…")}</p>;
    if (unlock.phase === "unlocked" || state.kind === "owned") {
      let first: string;
      if (unlock.phase === "unlocked") {
        first = bilingual(`Unlocked for ${credits(unlock.cost)}.`, `${credits(unlock.cost)} ile açıldı.`);
        if (total !== undefined && total !== unlock.before) first += bilingual(` Your balance is ${credits(total)}.`, ` Bakiyen ${credits(total)}.`);
      } else if (detail.mine) first = bilingual("This is your bundle.", "Bu senin paketin.");
      else first = bilingual("Unlocked. These skills are yours.", "Açık. Bu skill’ler artık senin.");
      return (
        <p className="bundle-footer-note" role="status">
          {first} {bilingual("One-click install for paid skills is coming to QUV skills.", "Ücretli skill’ler için tek tıkla kurulum QUV skills’e geliyor.")}
        </p>
      );
    }
    if (state.kind === "checking" || state.kind === "signin" || state.kind === "verify") return <AccessGate compact purpose={UNLOCK_PURPOSE} />;
    if (unlock.phase === "confirming" && (state.kind === "ready" || state.kind === "unknown")) {
      return (
        <div className="bundle-question" role="group" aria-label={bilingual("Confirm the unlock", "Açmayı onayla")}>
          <p>{questionText(title, detail.cost, state, SITE_HOST)}</p>
          <Button
            onClick={() => {
              setUnlock({ phase: "start" });
              requestAnimationFrame(() => unlockButton.current?.focus());
            }}
          >
            {bilingual("Cancel", "Vazgeç")}
          </Button>
          <Button ref={spendButton} variant="primary" onClick={() => void runUnlock()}>
            {bilingual(`Spend ${credits(detail.cost)}`, `${credits(detail.cost)} harca`)}
          </Button>
        </div>
      );
    }
    if (state.kind === "short" || unlockError?.kind === "paymentRequired") {
      return (
        <div className="bundle-short">
          <p role="alert">{state.kind === "short" ? shortText(detail.cost, state.balance, state.missing) : errorText(unlockError!)}</p>
          <Button variant="primary" onClick={getCredits}>
            {bilingual("Get credits", "Kredi al")}
          </Button>
        </div>
      );
    }
    return (
      <div className="bundle-ready">
        {unlockError ? (
          <p role="alert">{errorText(unlockError)}</p>
        ) : (
          <p>{state.kind === "ready" ? bilingual(`Your balance: ${credits(state.balance)}.`, `Bakiyen: ${credits(state.balance)}.`) : bilingual("Your balance could not be read just now.", "Bakiyen şu an okunamadı.")}</p>
        )}
        <Button ref={unlockButton} variant="primary" loading={unlock.phase === "unlocking"} onClick={() => setUnlock({ phase: "confirming" })}>
          {bilingual(`Unlock for ${credits(detail.cost)}`, `${credits(detail.cost)} ile aç`)}
        </Button>
      </div>
    );
  })();

  const partOwned = detail ? partOwnedText(detail) : null;

  return (
    <Sheet open={bundle !== null} onClose={close} title={title} description={detail?.summary || undefined} footer={footer}>
      <div className="bundle-facts">
        {detail?.owner ? <span>{bilingual(`by ${detail.owner}`, `${detail.owner} tarafından`)}</span> : null}
        {detail ? <span>{skillsCount(detail.items)}</span> : null}
        {detail ? <Badge tone="outline">{credits(detail.price)}</Badge> : null}
        {detail && detail.save > 0 ? <span>{bilingual(`${detail.save}% less than one by one`, `Tek tek almaktan %${detail.save} daha ucuz`)}</span> : null}
      </div>
      {partOwned ? <p className="bundle-part-owned">{partOwned}</p> : null}
      {failure && !detail ? (
        <div className="bundle-error" role="alert">
          <p>{bilingual("The bundle could not load.", "Paket yüklenemedi.")}</p>
          <p>{errorText(failure)}</p>
          <Button onClick={() => setReads((n) => n + 1)}>{bilingual("Try again", "Tekrar dene")}</Button>
        </div>
      ) : !detail ? (
        <div role="status" aria-label={bilingual("Loading the bundle", "Paket yükleniyor")}>
          {[0, 1, 2].map((n) => (
            <Skeleton key={n} shape="text" />
          ))}
        </div>
      ) : (
        <ol className="bundle-skills">
          {detail.skills.map((skill) => (
            <li key={skill.id}>
              <strong>{skill.title}</strong>
              {skill.owned ? <Badge tone="success">{bilingual("Yours", "Senin")}</Badge> : null}
              {skill.summary ? <p>{skill.summary}</p> : null}
              <p className="bundle-skill-price">
                {[skill.price === null ? "" : bilingual(`${credits(skill.price)} alone`, `tek başına ${credits(skill.price)}`), skill.agents.join(", ")]
                  .filter(Boolean)
                  .join(" · ")}
              </p>
            </li>
          ))}
        </ol>
      )}
      {detail?.more ? (
        <Button size="sm" loading={loadingMore} onClick={() => void showMore()}>
          {bilingual("Show more skills", "Daha fazla skill göster")}
        </Button>
      ) : null}
    </Sheet>
  );
}
