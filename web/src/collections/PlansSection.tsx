import { useEffect, useMemo, useRef, useState } from "react";
import { bilingual, pick, useLanguage } from "../i18n/language";
import { AccessGate, gateState } from "../account/AccessGate";
import { useServices, type Services } from "../services";
import { useSession } from "../site/session";
import { errorText } from "../site/errors";
import type { Me } from "../site/models";
import { Button } from "../ui/Button";
import { Badge } from "../ui/labels";
import { Spinner } from "../ui/feedback";
import { rovingIndex } from "../ui/rovingKeys";
import { credits } from "./bundles";
import { CheckoutFlow, type CheckoutPhase } from "./checkout";
import { FEATURED_PLAN, formatUsd, offerFrom, planLabel, type CheckoutItem } from "./plans";
import { PLANS_SECTION } from "./plansScroll";

const BUY_PURPOSE = { en: "buy credits or a plan", tr: "Kredi ya da plan almak" };

/** The configuration read once for the page when the session holds no snapshot; forgotten when it gave none. */
let sharedConfig: Promise<unknown> | null = null;

function siteConfig(site: Services["site"]): Promise<unknown> {
  if (!sharedConfig) {
    const request = site.siteMe().then(
      (me: Me) => {
        if (!me?.config) sharedConfig = null;
        return me?.config ?? null;
      },
      () => {
        sharedConfig = null;
        return null;
      },
    );
    sharedConfig = request;
  }
  return sharedConfig;
}

/** Test hook: a fresh page. */
export function forgetSiteConfig(): void {
  sharedConfig = null;
}

const sameItem = (a: CheckoutItem, b: CheckoutItem) => ("plan" in a && "plan" in b && a.plan === b.plan) || ("pack" in a && "pack" in b && a.pack === b.pack);

/** Plans and credit packs with their checkout in the site window. */
export function PlansSection({ shown }: { shown: boolean }) {
  useLanguage();
  const services = useServices();
  const { site, siteLayer, session: store } = services;
  const session = useSession(store);
  const snapshotConfig = session.me?.config;
  const [fetched, setFetched] = useState<unknown>(null);
  const [phase, setPhase] = useState<CheckoutPhase>({ phase: "idle" });
  const [asked, setAsked] = useState(false);
  const [packChoice, setPackChoice] = useState<string | null>(null);
  const packButtons = useRef<(HTMLButtonElement | null)[]>([]);

  useEffect(() => {
    if (snapshotConfig) return;
    let live = true;
    void siteConfig(site).then((config) => {
      if (live) setFetched(config);
    });
    return () => {
      live = false;
    };
  }, [snapshotConfig, session.me, site]);

  const flow = useMemo(
    () =>
      new CheckoutFlow(
        {
          start: (item) => site.siteCheckoutStart(item),
          close: () => site.siteFlowClose(),
          refresh: () => store.refresh(),
          credits: () => store.snapshot().me?.credits,
          onFlow: (listener) => siteLayer.onSiteFlow(listener),
          wait: (ms) => new Promise((resolve) => window.setTimeout(resolve, ms)),
        },
        setPhase,
      ),
    [site, siteLayer, store],
  );
  useEffect(() => {
    if (!shown) return;
    flow.attach();
    return () => flow.detach();
  }, [flow, shown]);

  const offer = offerFrom(snapshotConfig ?? fetched);
  const gate = gateState(session);
  const account = session.user ? session.me?.credits : undefined;
  const packs = offer.packs;
  const chosenPack = packs.find((pack) => pack.id === packChoice) ?? (packChoice === null ? packs[packs.length > 1 ? 1 : 0] : packs[0]);
  const busyItem = phase.phase === "starting" || phase.phase === "open" ? phase.item : null;
  const failedForAccount = phase.phase === "error" && (phase.error.kind === "unauthenticated" || phase.error.kind === "emailUnverified");
  const showGate = gate !== "none" && (asked || failedForAccount);

  const buy = (item: CheckoutItem) => {
    if (gate !== "none") {
      setAsked(true);
      return;
    }
    void flow.start(item);
  };

  const planName = (id: string | null | undefined) => offer.plans.find((plan) => plan.id === id)?.name ?? id ?? "";
  const checkoutButton = (item: CheckoutItem, label: string, variant: "primary" | "secondary") => (
    <Button variant={variant} loading={busyItem !== null && sameItem(busyItem, item)} disabled={busyItem !== null && !sameItem(busyItem, item)} onClick={() => buy(item)}>
      {label}
    </Button>
  );

  return (
    <section id={PLANS_SECTION} className="collections-section plans" aria-labelledby="plans-title">
      <p className="collections-kicker">{bilingual("Credits for bundles and paid skills", "Paketler ve ücretli skill’ler için kredi")}</p>
      <h2 id="plans-title" tabIndex={-1}>
        {bilingual("Plans and credits", "Planlar ve krediler")}
      </h2>
      <p className="collections-lead">
        {bilingual(
          "A plan renews credits every month; a pack adds them once. The open-source catalog is always free.",
          "Plan her ay kredini yeniler; paket bir kez ekler. Açık kaynak katalog her zaman ücretsiz.",
        )}
      </p>
      {account ? (
        <p className="plans-balance">
          {bilingual("Your balance", "Bakiyen")} <strong>{credits(account.total ?? 0)}</strong>
          {account.plan ? bilingual(` · ${planName(account.plan)} plan`, ` · ${planName(account.plan)} planı`) : ""}
          {typeof account.monthly === "number"
            ? bilingual(` · ${credits(account.monthly)} monthly, ${credits(account.wallet ?? 0)} extra`, ` · aylık ${credits(account.monthly)}, ek ${credits(account.wallet ?? 0)}`)
            : ""}
        </p>
      ) : null}
      {showGate ? <AccessGate purpose={BUY_PURPOSE} /> : null}

      <div className="plans-cards">
        {offer.plans.map((plan) => {
          const current = account?.plan === plan.id;
          return (
            <article key={plan.id} className="plan-card" data-featured={plan.id === FEATURED_PLAN ? "" : undefined}>
              <h3>{plan.name}</h3>
              {current ? <Badge tone="success">{bilingual("Your plan", "Planın")}</Badge> : plan.id === FEATURED_PLAN ? <Badge tone="info">{bilingual("Most chosen", "En çok seçilen")}</Badge> : null}
              <p className="plan-price">
                <strong>{formatUsd(plan.usd)}</strong> {bilingual("/ month", "/ ay")}
              </p>
              <p>{bilingual(`${credits(plan.credits)} every month`, `Her ay ${credits(plan.credits)}`)}</p>
              <ul>
                {plan.perks.map((perk) => (
                  <li key={perk.en}>{pick(perk)}</li>
                ))}
              </ul>
              {current ? (
                <Button disabled>{bilingual("Current plan", "Mevcut plan")}</Button>
              ) : (
                checkoutButton({ plan: plan.id }, bilingual(`Choose ${plan.name}`, `${plan.name} seç`), plan.id === FEATURED_PLAN ? "primary" : "secondary")
              )}
            </article>
          );
        })}
      </div>

      <div className="plans-packs">
        <h3>{bilingual("Top up credits", "Kredi yükle")}</h3>
        <p>{bilingual("One-time packs, no subscription change. Credits unlock bundles and paid skills.", "Tek seferlik paketler, abonelik değişmez. Krediler paketleri ve ücretli skill’leri açar.")}</p>
        <div role="radiogroup" aria-label={bilingual("Credit packs", "Kredi paketleri")} className="plans-pack-list">
          {packs.map((pack, index) => {
            const checked = pack.id === chosenPack?.id;
            return (
              <button
                key={pack.id}
                ref={(element) => {
                  packButtons.current[index] = element;
                }}
                type="button"
                role="radio"
                aria-checked={checked}
                tabIndex={checked ? 0 : -1}
                className="plans-pack"
                onClick={() => setPackChoice(pack.id)}
                onKeyDown={(event) => {
                  const key = event.key === "ArrowDown" ? "ArrowRight" : event.key === "ArrowUp" ? "ArrowLeft" : event.key;
                  if (key !== "ArrowRight" && key !== "ArrowLeft") return;
                  const next = rovingIndex(key, index, packs.map(() => true));
                  if (next === null) return;
                  event.preventDefault();
                  setPackChoice(packs[next].id);
                  packButtons.current[next]?.focus();
                }}
              >
                <strong>{credits(pack.credits)}</strong>
                <span>{pick(pack.note)}</span>
                <span>{formatUsd(pack.usd)}</span>
              </button>
            );
          })}
        </div>
        {chosenPack
          ? checkoutButton(
              { pack: chosenPack.id },
              bilingual(`Buy ${credits(chosenPack.credits)} for ${formatUsd(chosenPack.usd)}`, `${formatUsd(chosenPack.usd)} karşılığında ${credits(chosenPack.credits)} al`),
              "primary",
            )
          : null}
        <p className="plans-note">
          {bilingual("Checkout opens in a secure QUV skills window. The app never sees your card.", "Ödeme güvenli bir QUV skills penceresinde açılır. Uygulama kartını hiç görmez.")}
          {offer.lastKnown ? bilingual(" Prices shown are the last known ones.", " Gösterilen fiyatlar bilinen son fiyatlar.") : ""}
        </p>
      </div>

      <CheckoutStatus phase={phase} hidden={phase.phase === "error" && gate !== "none"} label={(item) => planLabel(offer, item)} onClose={() => void flow.closeWindow()} onDismiss={() => flow.dismiss()} />
    </section>
  );
}

function CheckoutStatus({
  phase,
  hidden,
  label,
  onClose,
  onDismiss,
}: {
  phase: CheckoutPhase;
  hidden: boolean;
  label: (item: CheckoutItem) => string;
  onClose: () => void;
  onDismiss: () => void;
}) {
  if (phase.phase === "idle" || hidden) return <div className="checkout-status" role="status" aria-live="polite" hidden />;
  const tone = phase.phase === "ended" ? phase.outcome.tone : phase.phase === "error" ? "danger" : "info";
  return (
    <div className="checkout-status" role="status" aria-live="polite" data-tone={tone}>
      {phase.phase === "starting" ? (
        <p>
          <Spinner size="sm" /> {bilingual(`Opening checkout for ${label(phase.item)}…`, `${label(phase.item)} için ödeme açılıyor…`)}
        </p>
      ) : null}
      {phase.phase === "open" ? (
        <>
          <p>
            <Spinner size="sm" />{" "}
            {bilingual(
              "Checkout is open in its own window. Finish the payment there; this page updates when the window closes.",
              "Ödeme kendi penceresinde açık. Ödemeyi orada tamamla; pencere kapanınca bu sayfa güncellenir.",
            )}
          </p>
          <Button size="sm" onClick={onClose}>
            {bilingual("Close checkout window", "Ödeme penceresini kapat")}
          </Button>
        </>
      ) : null}
      {phase.phase === "error" ? (
        <>
          <p>
            {phase.error.kind === "unauthenticated" || phase.error.kind === "emailUnverified"
              ? errorText(phase.error)
              : bilingual(`Checkout did not open. ${errorText(phase.error)}`, `Ödeme açılmadı. ${errorText(phase.error)}`)}
          </p>
          <Button size="sm" onClick={onDismiss}>
            {bilingual("Dismiss", "Kapat")}
          </Button>
        </>
      ) : null}
      {phase.phase === "ended" ? (
        <>
          <p>
            {pick(phase.outcome.text)}
            {phase.checking
              ? bilingual(" Checking your balance…", " Bakiyen kontrol ediliyor…")
              : phase.changed && phase.balance !== null
                ? bilingual(` Your balance is now ${credits(phase.balance)}.`, ` Bakiyen şimdi ${credits(phase.balance)}.`)
                : phase.outcome.paid
                  ? bilingual(" The credits have not arrived yet; they appear here as soon as the payment clears.", " Krediler henüz gelmedi; ödeme onaylanınca burada görünür.")
                  : ""}
          </p>
          <Button size="sm" onClick={onDismiss}>
            {bilingual("Dismiss", "Kapat")}
          </Button>
        </>
      ) : null}
    </div>
  );
}
