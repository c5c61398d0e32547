import { useEffect, useRef, useState, type FormEvent } from "react";
import { bilingual, LanguageStore, useLanguage } from "../i18n/language";
import { toSiteError, type SiteError } from "../site/errors";
import { useServices } from "../services";
import { createFieldTexts } from "../lib/fieldTexts";
import { githubSignIn } from "./githubSignIn";
import { KeepSignInNote } from "./KeepSignInNote";
import { Button } from "../ui/Button";
import { SegmentedControl } from "../ui/Segmented";
import { EmailField, FirstStepNote, GithubButton, LegalNote, LinkField, NameField, PasswordFields, VerifyActions } from "./SignInParts";
import {
  cardHeading,
  githubBanner,
  localMessages,
  refusal,
  strictPassword,
  submitLabel,
  type CardBusy,
  type CardField,
  type CardMode,
  type CardStep,
  type CardValues,
} from "./signInTexts";
import { useHoldBack } from "./useHoldBack";

type Banner = { tone: "error" | "success" | "info"; text: string } | null;

export type SignInCardProps = {
  onAccount: (account: { name: string; email: string }) => void;
  onPreview?: () => void;
  compact?: boolean;
  reason?: string;
  initialStep?: "form" | "verify";
  onTyping?: () => void;
  onRefused?: () => void;
  celebrate?: () => Promise<void>;
  /** Called the moment the user is through, before the celebration, so what comes next can be asked meanwhile. */
  onThrough?: () => void;
};

export function SignInCard({ onAccount, onPreview, compact, reason, initialStep = "form", onTyping, onRefused, celebrate, onThrough }: SignInCardProps) {
  useLanguage();
  const { session, site, siteLayer } = useServices();
  const sessionUser = session.snapshot().user;
  const [mode, setMode] = useState<CardMode>("signin");
  const [step, setStep] = useState<CardStep>(initialStep);
  const [texts] = useState(() => createFieldTexts<CardValues>({ name: "", email: initialStep === "verify" ? (sessionUser?.email ?? "") : "", password: "", link: "" }));
  const [submitted, setSubmitted] = useState(false);
  const [busy, setBusy] = useState<CardBusy>(null);
  const [banner, setBanner] = useState<Banner>(null);
  const [fieldError, setFieldError] = useState<{ field: CardField; text: string } | null>(null);
  const { blocked, remaining, hold } = useHoldBack(() => setBanner(null));
  const [justRegistered, setJustRegistered] = useState(false);
  const [reveal, setReveal] = useState(false);
  const shown = useRef(true);
  const cancelGithub = useRef(false);
  const refs = {
    name: useRef<HTMLInputElement | null>(null),
    email: useRef<HTMLInputElement | null>(null),
    password: useRef<HTMLInputElement | null>(null),
    token: useRef<HTMLInputElement | null>(null),
  };

  const locale = () => LanguageStore.language();

  useEffect(() => {
    shown.current = true;
    return () => {
      shown.current = false;
      cancelGithub.current = true;
    };
  }, []);

  useEffect(() => {
    const first: CardField = step === "reset" || step === "verify" ? "token" : step === "form" && mode === "register" ? "name" : "email";
    refs[first].current?.focus();
  }, [step, mode]);

  const focusField = (field: CardField, select = false) => {
    const input = refs[field].current;
    input?.focus();
    if (select) input?.select();
  };

  const handleError = (error: SiteError | null) => {
    const refused = refusal(error);
    if ("field" in refused) {
      setFieldError({ field: refused.field, text: refused.text });
      focusField(refused.field, refused.select);
    } else {
      if (refused.blockSeconds) hold(refused.blockSeconds);
      setBanner({ tone: "error", text: refused.banner });
    }
    onRefused?.();
  };

  // The button of the road that signed in stays busy while the card finishes: after GitHub, the
  // e-mail form's button has nothing to do with it.
  const finish = async (via: "submit" | "github" = "submit") => {
    texts.set("password", "");
    texts.set("link", "");
    setSubmitted(false);
    setBusy(via);
    onThrough?.();
    await celebrate?.();
    if (!shown.current) return;
    const user = session.snapshot().user;
    const { name, email } = texts.values();
    onAccount({ name: user?.name ?? name.trim(), email: user?.email ?? email.trim() });
  };

  const afterSignIn = async (registered: boolean, via: "submit" | "github" = "submit") => {
    texts.set("password", "");
    const user = session.snapshot().user;
    if (user?.emailVerified) {
      await finish(via);
      return;
    }
    setJustRegistered(registered);
    if (user?.email) texts.set("email", user.email);
    setSubmitted(false);
    setStep("verify");
    setBanner(
      registered
        ? {
            tone: "success",
            text: bilingual("Account created. One more step: verify your email.", "Hesap oluşturuldu. Bir adım kaldı: e-postanı doğrula."),
          }
        : null,
    );
  };

  // --- local checks -------------------------------------------------------------------------

  // The messages follow the texts without a render of the card: the local checks only after a
  // submit asked for them and while nothing sent is awaited (the card empties the password once
  // the site let the user in, which is no mistake of the user's), the site's refusal until the
  // field is edited.
  const strict = strictPassword(step, mode);
  const checks = (values: CardValues) => localMessages(step, mode, values);
  const messageFor =
    (field: CardField) =>
    (values: CardValues): string | undefined =>
      (fieldError?.field === field ? fieldError.text : undefined) ?? (submitted && busy === null ? (checks(values)[field] ?? undefined) : undefined);

  const startSubmit = (): boolean => {
    if (busy || blocked) return false;
    setSubmitted(true);
    setFieldError(null);
    setBanner(null);
    const local = checks(texts.values());
    const failing = (["name", "email", "token", "password"] as CardField[]).find((f) => local[f]);
    if (failing) {
      focusField(failing);
      onRefused?.();
      return false;
    }
    return true;
  };

  // --- actions ------------------------------------------------------------------------------

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!startSubmit()) return;
    setBusy("submit");
    const { name, email, password, link } = texts.values();
    try {
      if (step === "form") {
        const ok =
          mode === "register"
            ? await session.register({ name: name.trim(), email: email.trim(), password, locale: locale() })
            : await session.login(email.trim(), password, locale());
        if (!shown.current) return;
        if (!ok) return handleError(session.snapshot().error);
        await afterSignIn(mode === "register");
      } else if (step === "forgot") {
        await site.siteForgotPassword(email.trim(), locale());
        if (!shown.current) return;
        const shownEmail = email.trim();
        setSubmitted(false);
        setStep("reset");
        setBanner({
          tone: "success",
          text: bilingual(
            `If an account exists for ${shownEmail}, a reset link is on its way. It works for 30 minutes.`,
            `${shownEmail} için bir hesap varsa sıfırlama bağlantısı yolda. Bağlantı 30 dakika geçerli.`,
          ),
        });
      } else if (step === "reset") {
        await site.siteResetPassword(link.trim(), password);
        if (!shown.current) return;
        texts.set("link", "");
        texts.set("password", "");
        setSubmitted(false);
        setMode("signin");
        setStep("form");
        setBanner({
          tone: "success",
          text: bilingual(
            "Password changed. You were signed out everywhere; sign in with the new password.",
            "Şifre değişti. Her yerde oturumun kapandı; yeni şifrenle giriş yap.",
          ),
        });
      } else {
        const state = await session.verifyEmail(link.trim());
        if (!shown.current) return;
        if (state.user?.emailVerified) {
          setBanner({ tone: "success", text: bilingual("Email verified.", "E-posta doğrulandı.") });
          await finish();
        } else notVerifiedYet();
      }
    } catch (failure) {
      if (shown.current) handleError(toSiteError(failure));
    } finally {
      if (shown.current) setBusy((current) => (current === "submit" ? null : current));
    }
  };

  const notVerifiedYet = () =>
    setBanner({
      tone: "info",
      text: bilingual(
        "Not verified yet. Open the link in the email, then check again.",
        "Henüz doğrulanmadı. E-postadaki bağlantıyı açıp tekrar kontrol et.",
      ),
    });

  const resend = async () => {
    if (busy || blocked) return;
    setBusy("resend");
    setBanner(null);
    try {
      await session.resendVerification(locale());
      if (!shown.current) return;
      const to = session.snapshot().user?.email ?? texts.values().email.trim();
      setBanner({
        tone: "success",
        text: bilingual(`Sent again to ${to}. Check spam too.`, `${to} adresine yeniden gönderildi. Spam klasörüne de bak.`),
      });
    } catch (failure) {
      if (shown.current) handleError(toSiteError(failure));
    } finally {
      if (shown.current) setBusy(null);
    }
  };

  const checkAgain = async () => {
    if (busy) return;
    setBusy("check");
    setBanner(null);
    await session.refresh();
    if (!shown.current) return;
    setBusy(null);
    const state = session.snapshot();
    if (state.user?.emailVerified) {
      setBanner({ tone: "success", text: bilingual("Email verified.", "E-posta doğrulandı.") });
      await finish();
    } else if (state.error) handleError(state.error);
    else notVerifiedYet();
  };

  const github = async () => {
    if (busy || blocked) return;
    setBusy("github");
    setBanner(null);
    setFieldError(null);
    // The e-mail form's own checks say nothing about a GitHub sign-in.
    setSubmitted(false);
    cancelGithub.current = false;
    try {
      const outcome = await githubSignIn(
        { site, siteLayer, session },
        {
          cancelled: () => cancelGithub.current,
          onBlocked: (host) =>
            setBanner({
              tone: "info",
              text: bilingual(
                `The sign-in window blocked a page outside GitHub (${host || "unknown site"}).`,
                `Giriş penceresi GitHub dışındaki bir sayfayı engelledi (${host || "bilinmeyen site"}).`,
              ),
            }),
        },
      );
      if (!shown.current) return;
      if (outcome.status === "completed" && outcome.signedIn) await afterSignIn(false, "github");
      else setBanner(githubBanner(outcome));
    } catch (failure) {
      if (shown.current) handleError(toSiteError(failure));
    } finally {
      if (shown.current) setBusy((current) => (current === "github" ? null : current));
    }
  };

  const cancelGithubFlow = () => {
    cancelGithub.current = true;
    site.siteFlowClose().catch(() => undefined);
  };

  // A key renders the card again only when it has a message to take away.
  const edited = (field: CardField) => () => {
    if (fieldError?.field === field) setFieldError(null);
    if (banner?.tone === "error" && !blocked) setBanner(null);
    onTyping?.();
  };
  const fieldProps = (field: CardField) => ({ texts, message: messageFor(field), onEdit: edited(field), inputRef: refs[field] });

  const [title, subtitle] = cardHeading(step, mode, { to: texts.values().email.trim() || sessionUser?.email || "", justRegistered });
  const shownSubtitle = compact && step === "form" && reason ? reason : subtitle;
  const verifiedUser = session.snapshot().user?.emailVerified === true;
  const passwordFields = (
    <PasswordFields strict={strict} reset={step === "reset"} reveal={reveal} onReveal={setReveal} {...fieldProps("password")} />
  );
  const linkField = <LinkField reset={step === "reset"} {...fieldProps("token")} />;
  const emailField = <EmailField {...fieldProps("email")} />;

  const disabledOthers = busy !== null;

  return (
    <section className="signin-card" data-compact={compact ? "" : undefined} aria-labelledby="signin-title">
      {compact ? null : <h1 id="signin-title" className="signin-title">{title}</h1>}
      <p className="signin-subtitle" id={compact ? "signin-title" : undefined}>
        {shownSubtitle}
      </p>
      {banner ? (
        <div className="signin-banner" data-tone={banner.tone} role={banner.tone === "error" ? "alert" : "status"}>
          {banner.text}
        </div>
      ) : null}
      <form noValidate onSubmit={submit} className="signin-form">
        {step === "form" ? (
          <>
            <SegmentedControl
              label={bilingual("Account action", "Hesap işlemi")}
              value={mode}
              onChange={(next) => {
                setMode(next);
                setSubmitted(false);
                setFieldError(null);
                setBanner(null);
              }}
              options={[
                { value: "signin", label: bilingual("Sign in", "Giriş yap"), disabled: disabledOthers },
                { value: "register", label: bilingual("Create account", "Hesap oluştur"), disabled: disabledOthers },
              ]}
            />
            <GithubButton waiting={busy === "github"} disabled={disabledOthers || blocked} onStart={github} onCancel={cancelGithubFlow} />
            <div className="signin-divider">{bilingual("or with email", "ya da e-postayla")}</div>
            {mode === "register" ? (
              <NameField {...fieldProps("name")} />
            ) : null}
            {emailField}
            {passwordFields}
            {mode === "signin" ? (
              <button type="button" className="signin-link" disabled={disabledOthers} onClick={() => { setStep("forgot"); setSubmitted(false); setBanner(null); setFieldError(null); }}>
                {bilingual("Forgot password?", "Şifreni mi unuttun?")}
              </button>
            ) : null}
          </>
        ) : null}
        {step === "forgot" ? emailField : null}
        {step === "reset" ? (
          <>
            {linkField}
            {passwordFields}
            <p className="signin-note">
              {bilingual("Setting a new password signs this account out everywhere.", "Yeni şifre bu hesabın her yerdeki oturumunu kapatır.")}
            </p>
          </>
        ) : null}
        {step === "verify" ? linkField : null}
        <Button type="submit" variant="primary" block loading={busy === "submit"} disabled={blocked || (busy !== null && busy !== "submit")}>
          {submitLabel(step, mode, busy === "submit", remaining)}
        </Button>
        {step === "reset" ? (
          <button type="button" className="signin-link" onClick={() => { setStep("forgot"); setSubmitted(false); setBanner(null); }}>
            {bilingual("Send a new link", "Yeni bağlantı gönder")}
          </button>
        ) : null}
        {step === "forgot" || step === "reset" ? (
          <button type="button" className="signin-link" onClick={() => { setStep("form"); setMode("signin"); setSubmitted(false); setBanner(null); setFieldError(null); }}>
            {bilingual("Back to sign in", "Girişe dön")}
          </button>
        ) : null}
      </form>
      {step === "verify" ? (
        <VerifyActions
          busy={busy}
          blocked={blocked}
          verified={verifiedUser}
          compact={compact}
          onResend={resend}
          onCheck={checkAgain}
          onContinue={() => void finish()}
        />
      ) : null}
      {step === "form" && mode === "register" ? <LegalNote /> : null}
      {step === "form" && !compact ? <FirstStepNote onPreview={onPreview} /> : null}
      {step === "form" && compact ? <KeepSignInNote onlyWarning /> : null}
    </section>
  );
}
