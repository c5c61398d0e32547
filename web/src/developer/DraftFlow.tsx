import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import { countLabel } from "../i18n/format";
import { bilingual } from "../i18n/language";
import { useServices } from "../services";
import { SITE_HOST } from "../config/site";
import { errorText, toSiteError } from "../site/errors";
import { useSession } from "../site/session";
import { Button } from "../ui/Button";
import { Menu } from "../ui/Menu";
import { draftFiles } from "./checks";
import { isPaid, type Draft } from "./draft";
import { fieldId } from "./fields";
import { SellerGate, SignInGate, VerifyGate, type SellerState } from "./Gates";
import { draftProblems, publishFailure, type Problem } from "./problems";
import { byteSize, formatSize, LIMITS, parseRepo } from "./rules";
import { StepInstructions, StepRepository } from "./StepInstructions";
import { StepPublish } from "./StepPublish";
import { StepWhat } from "./StepWhat";
import type { SaveState } from "./useDrafts";

type Step = 1 | 2 | 3;

export type FlowProps = {
  draft: Draft;
  step: Step;
  saveState: SaveState;
  setStep: (step: Step) => void;
  onChange: (patch: Partial<Draft>, rebuild?: boolean) => void;
  onHome: () => void;
  onExport: () => void;
  onDuplicate: () => void;
  onDelete: () => void;
  onPublished: (productId: string | null) => void;
  /** The application's sign-in; without one the publish step shows its own form. */
  signIn?: () => void;
  notify: (text: string) => void;
};

export function stepName(step: Step, draft: Draft): string {
  if (step === 1) return bilingual("What is it?", "Ne işe yarıyor?");
  if (step === 2) return draft.source === "github" ? bilingual("Repository", "Depo") : bilingual("Instructions", "Talimatlar");
  return bilingual("Publish", "Yayınla");
}

function lede(step: Step, github: boolean): string {
  if (step === 1)
    return github
      ? bilingual("A name and one sentence, so people know what they’re installing.", "Bir ad ve tek cümle; insanlar neyi kurduklarını bilsin.")
      : bilingual("Tell people what your skill does. You can change all of this later.", "Skill’inin ne yaptığını anlat. Bunların hepsini sonra değiştirebilirsin.");
  if (step === 2)
    return github
      ? bilingual("Paste the link to the public GitHub repository that holds your skill.", "Skill’ini barındıran herkese açık GitHub deposunun bağlantısını yapıştır.")
      : bilingual("Write what the agent should do. Start from an example and make it yours.", "Ajanın ne yapacağını yaz. Bir örnekle başla ve kendine göre değiştir.");
  return github
    ? bilingual("Check the summary, then publish.", "Özeti kontrol et, sonra yayınla.")
    : bilingual("Choose how to share it, check the summary, then publish.", "Nasıl paylaşacağını seç, özeti kontrol et, sonra yayınla.");
}

/** The seller status of the signed-in user, loaded while a paid draft needs it. */
function useSeller(needed: boolean) {
  const { site } = useServices();
  const [state, setState] = useState<SellerState>({ status: "loading" });
  const request = useRef(0);
  const load = useCallback(() => {
    const number = ++request.current;
    setState({ status: "loading" });
    site.siteDeveloper().then(
      (answer) => number === request.current && setState({ status: "ready", seller: typeof answer?.status === "string" ? answer.status : "" }),
      (failure: unknown) => number === request.current && setState({ status: "error", text: errorText(toSiteError(failure)) }),
    );
  }, [site]);
  useEffect(() => {
    if (needed) load();
  }, [needed, load]);
  return { state, load, setApplied: () => setState({ status: "ready", seller: "basvuru" }) };
}

/** The three steps of one draft, from what it is to publishing it. */
export function DraftFlow(props: FlowProps) {
  const { draft, step, setStep, onChange } = props;
  const { site, session: store } = useServices();
  const session = useSession(store);
  const github = draft.source === "github";
  const paid = isPaid(draft);
  const [submitted, setSubmitted] = useState<ReadonlySet<Step>>(new Set());
  const [siteProblems, setSiteProblems] = useState<Problem[]>([]);
  const [banner, setBanner] = useState<{ text: string; retry: boolean } | null>(null);
  const [forceVerify, setForceVerify] = useState(false);
  const [sending, setSending] = useState(false);
  const [advancedOpen, setAdvancedOpen] = useState(false);
  const [focusTarget, setFocusTarget] = useState<{ id: string } | null>(null);
  const heading = useRef<HTMLHeadingElement | null>(null);
  const gate = useRef<HTMLDivElement | null>(null);

  const local = useMemo(() => draftProblems(draft), [draft]);
  const signedIn = session.status === "signed-in" && session.user !== null;
  const verified = session.user?.emailVerified === true && !forceVerify;
  const seller = useSeller(signedIn && verified && paid);

  useEffect(() => {
    if (session.user?.emailVerified) setForceVerify(false);
  }, [session.user?.emailVerified]);

  const change = (patch: Partial<Draft>, rebuild?: boolean) => {
    setSiteProblems([]);
    onChange(patch, rebuild);
  };

  const shown = (onStep: Step) => {
    const own = local.filter((problem) => problem.step === onStep && (submitted.has(onStep) || onStep === 3));
    const fromSite = siteProblems.filter((problem) => problem.step === onStep);
    return [...fromSite, ...own];
  };
  const problemsHere = step === 3 ? [...siteProblems, ...local] : shown(step);

  useLayoutEffect(() => {
    if (!focusTarget) return;
    const element = focusTarget.id
      ? document.getElementById(focusTarget.id)
      : step === 3
        ? heading.current
        : document.querySelector<HTMLElement>(".dev-step-body input, .dev-step-body textarea, .dev-step-body select");
    element?.focus();
    setFocusTarget(null);
  }, [focusTarget, step]);

  const goTo = (target: Step, field?: string, advanced?: boolean) => {
    if (advanced) setAdvancedOpen(true);
    setStep(target);
    setFocusTarget({ id: field ?? "" });
  };

  const fix = (problem: Problem) => goTo(problem.step, fieldId(problem.field), problem.advanced);

  const continueStep = () => {
    setSubmitted((current) => new Set(current).add(step));
    const first = local.find((problem) => problem.step === step);
    if (first) {
      if (first.advanced) setAdvancedOpen(true);
      setFocusTarget({ id: fieldId(first.field) });
      return;
    }
    goTo((step + 1) as Step);
  };

  const publish = async () => {
    setSiteProblems([]);
    setBanner(null);
    if (local.length > 0) {
      document.getElementById(`dev-fix-${local[0].id}`)?.focus();
      return;
    }
    const sellerReady = seller.state.status === "ready" && seller.state.seller === "onayli";
    if (!signedIn || (paid && (!verified || !sellerReady))) {
      gate.current?.querySelector<HTMLElement>("input, textarea, button, [tabindex]")?.focus();
      return;
    }
    setSending(true);
    try {
      let productId: string | null = null;
      if (paid) {
        const answer = await site.siteSubmitPaid({
          title: draft.title.trim(),
          summary: draft.summary.replace(/\s+/g, " ").trim(),
          price: draft.price,
          agents: draft.agents,
          category: draft.category,
          files: draftFiles(draft),
        });
        productId = typeof answer?.id === "string" ? answer.id : null;
      } else {
        const note = draft.note.trim() || [draft.title.trim(), draft.summary.trim()].join(": ").slice(0, LIMITS.noteMax);
        await site.siteSubmitFree({ repo: parseRepo(draft.repo) ?? draft.repo.trim(), note, agents: draft.agents });
      }
      props.onPublished(productId);
    } catch (failure) {
      const outcome = publishFailure(toSiteError(failure), draft);
      if (outcome.kind === "problems") {
        setSiteProblems(outcome.problems);
        setSubmitted(new Set<Step>([1, 2, 3]));
      } else if (outcome.kind === "banner") setBanner(outcome);
      else if (outcome.kind === "verify") setForceVerify(true);
      else seller.load();
    } finally {
      setSending(false);
    }
  };

  const stepHasProblems = (onStep: Step) => local.some((problem) => problem.step === onStep) || siteProblems.some((problem) => problem.step === onStep);
  const fields = { draft, problems: problemsHere, onChange: (patch: Partial<Draft>) => change(patch, step === 1), advancedOpen, setAdvancedOpen };
  const title = draft.title.trim() || (github ? bilingual("Shared skill", "Paylaşılan skill") : bilingual("New skill", "Yeni skill"));
  const saveText =
    props.saveState === "saving" ? bilingual("Saving…", "Kaydediliyor…") : props.saveState === "error" ? bilingual("Not saved", "Kaydedilmedi") : bilingual("Saved", "Kaydedildi");
  const files = draftFiles(draft);
  const size = files.reduce((sum, file) => sum + byteSize(file.content), 0);

  let gateView: React.ReactNode = null;
  if (step === 3) {
    if (!signedIn) gateView = <SignInGate signIn={props.signIn} />;
    else if (paid && !verified) gateView = <VerifyGate />;
    else if (paid) gateView = <SellerGate state={seller.state} onRetry={seller.load} onApplied={seller.setApplied} />;
  }

  return (
    <div className="dev-flow">
      <div className="dev-topline">
        <Button variant="ghost" onClick={props.onHome}>
          {bilingual("Your skills", "Skill’lerin")}
        </Button>
        <span className="dev-flow-title">{title}</span>
        <span
          className="dev-save"
          data-state={props.saveState}
          role="status"
          title={
            props.saveState === "error"
              ? bilingual("Storage is unavailable; changes stay in this window only.", "Depolama kullanılamıyor; değişiklikler yalnız bu pencerede.")
              : bilingual("Saved on this computer as you type.", "Yazdıkça bu bilgisayara kaydedilir.")
          }
        >
          {saveText}
        </span>
        <Menu
          label={bilingual("Draft actions", "Taslak işlemleri")}
          trigger={<Button variant="ghost">{bilingual("More actions", "Diğer işlemler")}</Button>}
          items={[
            ...(github ? [] : [{ id: "export", label: bilingual("Export SKILL.md", "SKILL.md’yi dışa aktar"), onSelect: props.onExport }]),
            { id: "duplicate", label: bilingual("Duplicate", "Çoğalt"), onSelect: props.onDuplicate },
            { id: "delete", label: bilingual("Delete draft…", "Taslağı sil…"), tone: "danger" as const, onSelect: props.onDelete },
          ]}
        />
      </div>
      <ol className="dev-stepper">
        {([1, 2, 3] as Step[]).map((number) => {
          const blocked = number !== step && ([1, 2, 3] as Step[]).some((earlier) => earlier < number && stepHasProblems(earlier));
          const done = number < 3 && !stepHasProblems(number) && (submitted.has(number) || number < step);
          return (
            <li key={number} aria-current={number === step ? "step" : undefined}>
              <button type="button" disabled={blocked} onClick={() => goTo(number)} data-done={done ? "" : undefined}>
                <span className="dev-step-number">{done ? "✓" : number}</span> {stepName(number, draft)}
              </button>
            </li>
          );
        })}
      </ol>
      <h2 ref={heading} tabIndex={-1} id="dev-step-heading">
        {stepName(step, draft)}
      </h2>
      <p className="dev-lede">{lede(step, github)}</p>
      {step === 1 ? <StepWhat {...fields} onSubmitStep={continueStep} /> : null}
      {step === 2 && github ? <StepRepository {...fields} /> : null}
      {step === 2 && !github ? <StepInstructions {...fields} notify={props.notify} /> : null}
      {step === 3 ? <StepPublish {...fields} onFix={fix} onExport={props.onExport} /> : null}
      {step === 3 ? (
        <div ref={gate} className="dev-gates">
          {gateView}
        </div>
      ) : null}
      {banner ? (
        <div className="dev-banner" role="alert">
          <span>{banner.text}</span>
          {banner.retry ? (
            <Button size="sm" onClick={() => void publish()}>
              {bilingual("Try again", "Tekrar dene")}
            </Button>
          ) : null}
        </div>
      ) : null}
      {sending ? (
        <p className="dev-sending" role="status">
          <strong>{paid ? bilingual("Uploading", "Yükleniyor") : bilingual("Sending", "Gönderiliyor")}</strong>{" "}
          {paid
            ? bilingual(
                `Uploading ${countLabel(files.length, ["file", "files"], "dosya")} (${formatSize(size)})…`,
                `${countLabel(files.length, ["file", "files"], "dosya")} yükleniyor (${formatSize(size)})…`,
              )
            : bilingual(`Sending to ${SITE_HOST}…`, `${SITE_HOST}’a gönderiliyor…`)}
        </p>
      ) : null}
      <div className="dev-step-actions">
        {step > 1 ? (
          <Button disabled={sending} onClick={() => goTo((step - 1) as Step)}>
            {bilingual("Back", "Geri")}
          </Button>
        ) : null}
        {step < 3 ? (
          <Button variant="primary" onClick={continueStep}>
            {bilingual("Continue", "Devam et")}
          </Button>
        ) : (
          <Button variant="primary" disabled={sending} onClick={() => void publish()}>
            {bilingual("Publish", "Yayınla")}
          </Button>
        )}
      </div>
    </div>
  );
}
