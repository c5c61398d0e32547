import { useEffect, useRef, useState, type FormEvent, type ReactNode } from "react";
import { Check, Eye, EyeOff, GitFork as Github } from "lucide-react";
import { bilingual, LanguageStore, useLanguage } from "../i18n/language";
import { SITE_HOST, SITE_URL } from "../site/config";
import { errorText, EXAMPLE_EMAIL, fieldName, toSiteError, type SiteError } from "../site/errors";
import { useServices } from "../services";
import { githubSignIn } from "./githubSignIn";
import { KeepSignInNote } from "./KeepSignInNote";
import { Button } from "../ui/Button";
import { FormField, TextField } from "../ui/fields";
import { SegmentedControl } from "../ui/Segmented";
import {
  codePoints,
  EMAIL_MAX,
  isEmail,
  LINK_MAX,
  NAME_MAX,
  NAME_MIN,
  nameProblem,
  PASSWORD_MAX,
  PASSWORD_MIN,
  passwordProblem,
  passwordRules,
} from "./rules";

export type CardStep = "form" | "forgot" | "reset" | "verify";
type Mode = "signin" | "register";
type Busy = null | "submit" | "github" | "resend" | "check";
type Field = "name" | "email" | "password" | "token";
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
};

function twoDigits(n: number): string {
  return n < 10 ? `0${n}` : String(n);
}

export function SignInCard({ onAccount, onPreview, compact, reason, initialStep = "form", onTyping, onRefused, celebrate }: SignInCardProps) {
  useLanguage();
  const { session, site, siteLayer } = useServices();
  const sessionUser = session.snapshot().user;
  const [mode, setMode] = useState<Mode>("signin");
  const [step, setStep] = useState<CardStep>(initialStep);
  const [name, setName] = useState("");
  const [email, setEmail] = useState(initialStep === "verify" ? (sessionUser?.email ?? "") : "");
  const [password, setPassword] = useState("");
  const [link, setLink] = useState("");
  const [submitted, setSubmitted] = useState(false);
  const [busy, setBusy] = useState<Busy>(null);
  const [banner, setBanner] = useState<Banner>(null);
  const [fieldError, setFieldError] = useState<{ field: Field; text: string } | null>(null);
  const [blockedUntil, setBlockedUntil] = useState(0);
  const [now, setNow] = useState(() => Date.now());
  const [justRegistered, setJustRegistered] = useState(false);
  const [reveal, setReveal] = useState(false);
  const [capsLock, setCapsLock] = useState(false);
  const shown = useRef(true);
  const cancelGithub = useRef(false);
  const refs = {
    name: useRef<HTMLInputElement | null>(null),
    email: useRef<HTMLInputElement | null>(null),
    password: useRef<HTMLInputElement | null>(null),
    token: useRef<HTMLInputElement | null>(null),
  };

  const locale = () => LanguageStore.language();
  const blocked = blockedUntil > now;
  const remaining = Math.max(0, Math.ceil((blockedUntil - now) / 1000));

  useEffect(() => {
    shown.current = true;
    return () => {
      shown.current = false;
      cancelGithub.current = true;
    };
  }, []);

  useEffect(() => {
    if (!blockedUntil) return;
    const timer = window.setInterval(() => {
      const t = Date.now();
      setNow(t);
      if (t >= blockedUntil) {
        window.clearInterval(timer);
        setBlockedUntil(0);
        setBanner(null);
      }
    }, 1000);
    return () => window.clearInterval(timer);
  }, [blockedUntil]);

  useEffect(() => {
    const first: Field = step === "reset" || step === "verify" ? "token" : step === "form" && mode === "register" ? "name" : "email";
    refs[first].current?.focus();
  }, [step, mode]);

  const focusField = (field: Field, select = false) => {
    const input = refs[field].current;
    input?.focus();
    if (select) input?.select();
  };

  const handleError = (error: SiteError | null) => {
    const e = error ?? { kind: "server" as const };
    const field = fieldName(e.field);
    if ((e.kind === "validation" || e.kind === "conflict") && field && ["name", "email", "password", "token"].includes(field)) {
      setFieldError({ field: field as Field, text: errorText(e) });
      focusField(field as Field);
    } else if (e.kind === "wrongCredentials") {
      setFieldError({ field: "password", text: errorText(e) });
      focusField("password", true);
    } else if (e.kind === "emailUnverified") {
      setBanner({
        tone: "error",
        text: bilingual(
          "Verify your email first: open the link we sent, or paste it here.",
          "Önce e-postanı doğrula: gönderdiğimiz bağlantıyı aç ya da buraya yapıştır.",
        ),
      });
    } else if (e.kind === "rateLimited") {
      const seconds = Math.max(1, Math.ceil(e.retryAfter ?? 60));
      const minutes = Math.max(1, Math.round(seconds / 60));
      const t = Date.now();
      setNow(t);
      setBlockedUntil(t + seconds * 1000);
      setBanner({
        tone: "error",
        text: bilingual(
          `Too many attempts. ${SITE_HOST} asks you to wait about ${minutes} min.`,
          `Çok fazla deneme. ${SITE_HOST} yaklaşık ${minutes} dk beklemeni istiyor.`,
        ),
      });
    } else if (e.kind === "offline" || e.kind === "timeout") {
      setBanner({
        tone: "error",
        text: bilingual(
          `No connection to ${SITE_HOST}. Check your internet connection and try again.`,
          `${SITE_HOST}’a bağlanılamadı. İnternet bağlantını kontrol edip tekrar dene.`,
        ),
      });
    } else {
      setBanner({ tone: "error", text: errorText(e) });
    }
    onRefused?.();
  };

  const finish = async () => {
    setPassword("");
    setLink("");
    setBusy("submit");
    await celebrate?.();
    if (!shown.current) return;
    const user = session.snapshot().user;
    onAccount({ name: user?.name ?? name.trim(), email: user?.email ?? email.trim() });
  };

  const afterSignIn = async (registered: boolean) => {
    setPassword("");
    const user = session.snapshot().user;
    if (user?.emailVerified) {
      await finish();
      return;
    }
    setJustRegistered(registered);
    if (user?.email) setEmail(user.email);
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

  const strict = (step === "form" && mode === "register") || step === "reset";
  const nameMessage = (): string | null => {
    const problem = nameProblem(name);
    if (problem === "missing") return bilingual("Enter a display name.", "Bir görünen ad gir.");
    if (problem === "short") return bilingual(`Use at least ${NAME_MIN} characters.`, `En az ${NAME_MIN} karakter kullan.`);
    if (problem === "long") return bilingual(`Use at most ${NAME_MAX} characters.`, `En fazla ${NAME_MAX} karakter kullan.`);
    return null;
  };
  const emailMessage = (): string | null => {
    if (email.trim() === "") return bilingual("Enter your email address.", "E-posta adresini gir.");
    if (!isEmail(email)) return bilingual(`Enter an email like ${EXAMPLE_EMAIL}.`, `${EXAMPLE_EMAIL} gibi bir e-posta gir.`);
    return null;
  };
  const passwordMessage = (): string | null => {
    if (password === "") return bilingual("Enter your password.", "Şifreni gir.");
    if (!strict) return null;
    switch (passwordProblem(password, email)) {
      case "length":
        return bilingual(`Use at least ${PASSWORD_MIN} characters.`, `En az ${PASSWORD_MIN} karakter kullan.`);
      case "guessable":
        return bilingual("This password is easy to guess. Pick one of your own.", "Bu şifre kolay tahmin edilir. Sana özel bir şifre seç.");
      case "email":
        return bilingual("Do not use your email address as the password.", "E-posta adresini şifre olarak kullanma.");
      default:
        return null;
    }
  };
  const linkMessage = (): string | null =>
    link.trim() === "" ? bilingual("Paste the link from the email.", "E-postadaki bağlantıyı yapıştır.") : null;

  const localMessages = (): Partial<Record<Field, string | null>> => {
    switch (step) {
      case "form":
        return mode === "register"
          ? { name: nameMessage(), email: emailMessage(), password: passwordMessage() }
          : { email: emailMessage(), password: passwordMessage() };
      case "forgot":
        return { email: emailMessage() };
      case "reset":
        return { token: linkMessage(), password: passwordMessage() };
      case "verify":
        return { token: linkMessage() };
    }
  };

  const messages = submitted ? localMessages() : {};
  const messageFor = (field: Field): string | undefined =>
    (fieldError?.field === field ? fieldError.text : undefined) ?? messages[field] ?? undefined;

  const startSubmit = (): boolean => {
    if (busy || blocked) return false;
    setSubmitted(true);
    setFieldError(null);
    setBanner(null);
    const local = localMessages();
    const failing = (["name", "email", "token", "password"] as Field[]).find((f) => local[f]);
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
        setLink("");
        setPassword("");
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
      const to = session.snapshot().user?.email ?? email.trim();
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
      if (outcome.status === "cancelled") {
        setBanner({ tone: "info", text: bilingual("GitHub sign-in was cancelled.", "GitHub girişi iptal edildi.") });
      } else if (outcome.status === "failed") {
        setBanner({
          tone: "error",
          text:
            outcome.code === "hesap-var"
              ? bilingual(
                  "An account with this email already exists. Sign in with email and password.",
                  "Bu e-postayla bir hesap zaten var. E-posta ve şifreyle giriş yap.",
                )
              : bilingual("GitHub sign-in did not finish. Try again.", "GitHub girişi tamamlanmadı. Tekrar dene."),
        });
      } else if (outcome.signedIn) {
        setBusy(null);
        await afterSignIn(false);
      } else
        setBanner({
          tone: "error",
          text: bilingual(
            `GitHub sign-in finished, but ${SITE_HOST} did not confirm the session. Try again.`,
            `GitHub girişi bitti ama ${SITE_HOST} oturumu doğrulamadı. Tekrar dene.`,
          ),
        });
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

  const openLegal = (path: string) => {
    if (siteLayer.siteMode === "native") site.siteFlowOpen({ kind: "page", path }).catch(() => undefined);
    else window.open(`${SITE_URL}/${path}`, "_blank", "noopener,noreferrer");
  };

  const typed = (field: Field, setter: (value: string) => void) => (value: string) => {
    setter(value);
    if (fieldError?.field === field) setFieldError(null);
    if (banner?.tone === "error" && !blocked) setBanner(null);
    onTyping?.();
  };

  const capsFrom = (event: React.KeyboardEvent) => setCapsLock(event.getModifierState?.("CapsLock") ?? false);

  // --- texts --------------------------------------------------------------------------------

  const heading = (): [string, string] => {
    switch (step) {
      case "form":
        return mode === "register"
          ? [
              bilingual("Create your account", "Hesabını oluştur"),
              bilingual(
                `Your ${SITE_HOST} account: shelf, community and purchases in one place.`,
                `${SITE_HOST} hesabın: raf, topluluk ve satın aldıkların tek yerde.`,
              ),
            ]
          : [bilingual("Welcome back", "Tekrar hoş geldin"), bilingual(`Sign in with your ${SITE_HOST} account.`, `${SITE_HOST} hesabınla giriş yap.`)];
      case "forgot":
        return [
          bilingual("Reset your password", "Şifreni sıfırla"),
          bilingual("We email you a link to choose a new password.", "Yeni şifre seçmen için e-postana bir bağlantı göndeririz."),
        ];
      case "reset":
        return [
          bilingual("Choose a new password", "Yeni şifre seç"),
          bilingual(
            `Paste the link from the email here (it starts with https://${SITE_HOST}/hesap). Clicking it opens the website instead.`,
            `E-postadaki bağlantıyı buraya yapıştır (https://${SITE_HOST}/hesap ile başlar). Tıklarsan web sitesi açılır.`,
          ),
        ];
      case "verify": {
        const to = email.trim() || sessionUser?.email || "";
        return [
          bilingual("Verify your email", "E-postanı doğrula"),
          justRegistered
            ? bilingual(`We sent a link to ${to}. It works for 24 hours.`, `${to} adresine bir bağlantı gönderdik. 24 saat geçerli.`)
            : bilingual(
                `${to} is not verified yet. Use the link from our email (valid for 24 hours) or send a new one.`,
                `${to} henüz doğrulanmadı. E-postamızdaki bağlantıyı kullan (24 saat geçerli) ya da yenisini gönder.`,
              ),
        ];
      }
    }
  };

  const submitLabel = (): string => {
    if (blocked) {
      const clock = `${Math.floor(remaining / 60)}:${twoDigits(remaining % 60)}`;
      return bilingual(`Try again in ${clock}`, `${clock} sonra tekrar dene`);
    }
    const isBusy = busy === "submit";
    switch (step) {
      case "form":
        if (mode === "register") return isBusy ? bilingual("Creating account", "Hesap oluşturuluyor") : bilingual("Create account", "Hesap oluştur");
        return isBusy ? bilingual("Signing in", "Giriş yapılıyor") : bilingual("Sign in", "Giriş yap");
      case "forgot":
        return isBusy ? bilingual("Sending", "Gönderiliyor") : bilingual("Send reset link", "Sıfırlama bağlantısı gönder");
      case "reset":
        return isBusy ? bilingual("Sending", "Gönderiliyor") : bilingual("Set new password", "Yeni şifreyi kaydet");
      case "verify":
        return isBusy ? bilingual("Sending", "Gönderiliyor") : bilingual("Verify email", "E-postayı doğrula");
    }
  };

  const [title, subtitle] = heading();
  const shownSubtitle = compact && step === "form" && reason ? reason : subtitle;
  const verifiedUser = session.snapshot().user?.emailVerified === true;
  const passwordHelp = strict
    ? bilingual(
        `At least ${PASSWORD_MIN} characters, hard to guess, not your email.`,
        `En az ${PASSWORD_MIN} karakter, tahmini zor, e-postan değil.`,
      )
    : undefined;

  const passwordField = (
    <FormField
      label={step === "reset" ? bilingual("New password", "Yeni şifre") : bilingual("Password", "Şifre")}
      help={passwordHelp}
      error={messageFor("password")}
    >
      <TextField
        inputRef={refs.password}
        type={reveal ? "text" : "password"}
        autoComplete={strict ? "new-password" : "current-password"}
        maxLength={PASSWORD_MAX}
        value={password}
        onChange={(event) => typed("password", setPassword)(event.target.value)}
        onKeyDown={capsFrom}
        onKeyUp={capsFrom}
        onBlur={() => setCapsLock(false)}
        trailing={
          <button
            type="button"
            className="ui-icon-button"
            data-variant="ghost"
            data-size="sm"
            aria-label={reveal ? bilingual("Hide password", "Şifreyi gizle") : bilingual("Show password", "Şifreyi göster")}
            onClick={() => setReveal(!reveal)}
          >
            {reveal ? <EyeOff size={16} strokeWidth={1.5} aria-hidden="true" /> : <Eye size={16} strokeWidth={1.5} aria-hidden="true" />}
          </button>
        }
      />
    </FormField>
  );

  const checklist = strict ? <PasswordChecklist password={password} email={email} /> : null;

  const linkField = (
    <FormField
      label={
        step === "reset"
          ? bilingual("Reset link from the email", "E-postadaki sıfırlama bağlantısı")
          : bilingual("Verification link from the email", "E-postadaki doğrulama bağlantısı")
      }
      help={bilingual("Paste the whole link, or just the long code after the = sign.", "Bağlantının tamamını ya da = işaretinden sonraki uzun kodu yapıştır.")}
      error={messageFor("token")}
    >
      <TextField
        inputRef={refs.token}
        monospace
        maxLength={LINK_MAX}
        placeholder={`https://${SITE_HOST}/hesap#…`}
        value={link}
        onChange={(event) => typed("token", setLink)(event.target.value)}
      />
    </FormField>
  );

  const emailField = (
    <FormField label={bilingual("Email", "E-posta")} error={messageFor("email")}>
      <TextField
        inputRef={refs.email}
        type="email"
        inputMode="email"
        autoComplete="email"
        maxLength={EMAIL_MAX}
        placeholder={EXAMPLE_EMAIL}
        value={email}
        onChange={(event) => typed("email", setEmail)(event.target.value)}
      />
    </FormField>
  );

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
            {busy === "github" ? (
              <div className="signin-github-wait">
                <Button block loading leading={<Github size={16} strokeWidth={1.5} aria-hidden="true" />}>
                  {bilingual("Waiting for GitHub", "GitHub bekleniyor")}
                </Button>
                <Button variant="ghost" onClick={cancelGithubFlow}>
                  {bilingual("Cancel GitHub sign-in", "GitHub girişini iptal et")}
                </Button>
              </div>
            ) : (
              <Button block disabled={disabledOthers || blocked} leading={<Github size={16} strokeWidth={1.5} aria-hidden="true" />} onClick={github}>
                {bilingual("Continue with GitHub", "GitHub ile devam et")}
              </Button>
            )}
            <div className="signin-divider">{bilingual("or with email", "ya da e-postayla")}</div>
            {mode === "register" ? (
              <FormField
                label={bilingual("Display name", "Görünen ad")}
                help={bilingual(
                  `Shown on your profile and posts. ${NAME_MIN}–${NAME_MAX} characters.`,
                  `Profilinde ve yazılarında görünür. ${NAME_MIN}–${NAME_MAX} karakter.`,
                )}
                error={messageFor("name")}
              >
                <TextField
                  inputRef={refs.name}
                  autoComplete="nickname"
                  maxLength={NAME_MAX}
                  placeholder={bilingual("e.g. Alex", "Örn. Deniz")}
                  value={name}
                  onChange={(event) => typed("name", setName)(event.target.value)}
                />
              </FormField>
            ) : null}
            {emailField}
            {passwordField}
            {checklist}
            {capsLock ? <p className="signin-caps" role="status">{bilingual("Caps Lock is on.", "Caps Lock açık.")}</p> : null}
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
            {passwordField}
            {checklist}
            {capsLock ? <p className="signin-caps" role="status">{bilingual("Caps Lock is on.", "Caps Lock açık.")}</p> : null}
            <p className="signin-note">
              {bilingual("Setting a new password signs this account out everywhere.", "Yeni şifre bu hesabın her yerdeki oturumunu kapatır.")}
            </p>
          </>
        ) : null}
        {step === "verify" ? linkField : null}
        <Button type="submit" variant="primary" block loading={busy === "submit"} disabled={blocked || (busy !== null && busy !== "submit")}>
          {submitLabel()}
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
        <div className="signin-verify-actions">
          <Button variant="secondary" loading={busy === "resend"} disabled={blocked || (busy !== null && busy !== "resend")} onClick={resend}>
            {bilingual("Resend email", "E-postayı yeniden gönder")}
          </Button>
          <Button variant="ghost" loading={busy === "check"} disabled={busy !== null && busy !== "check"} onClick={checkAgain}>
            {bilingual("I clicked the link, check again", "Bağlantıya tıkladım, tekrar kontrol et")}
          </Button>
          <Button variant="ghost" disabled={busy !== null} onClick={() => void finish()}>
            {verifiedUser
              ? bilingual("Continue", "Devam et")
              : compact
                ? bilingual("Not now", "Şimdi değil")
                : bilingual("Continue without verifying", "Doğrulamadan devam et")}
          </Button>
          <p className="signin-note">
            {bilingual(
              "Until you verify, you can browse, install, keep favourites and comment on free skills. Opening topics, voting on paid-skill comments, buying, unlocking and publishing need a verified email.",
              "Doğrulayana kadar göz atabilir, kurabilir, favori tutabilir ve ücretsiz skill’lere yorum yazabilirsin. Konu açmak, ücretli skill yorumlarına oy vermek, satın almak, kilit açmak ve yayınlamak için doğrulanmış e-posta gerekir.",
            )}
          </p>
        </div>
      ) : null}
      {step === "form" && mode === "register" ? (
        <p className="signin-legal">
          {bilingual("Signing up means these apply:", "Kayıt olunca şu belgeler geçerli olur:")}{" "}
          <button type="button" className="signin-link" onClick={() => openLegal("yasal/kosullar")}>
            {bilingual("Terms of use", "Kullanım koşulları")}
          </button>
          <span className="signin-legal-gap" aria-hidden="true">
            ·
          </span>
          <button type="button" className="signin-link" onClick={() => openLegal("yasal/gizlilik")}>
            {bilingual("Privacy", "Gizlilik ve KVKK")}
          </button>
        </p>
      ) : null}
      {step === "form" && !compact ? <FirstStepNote onPreview={onPreview} /> : null}
      {step === "form" && compact ? <KeepSignInNote onlyWarning /> : null}
    </section>
  );
}

function FirstStepNote({ onPreview }: { onPreview?: () => void }): ReactNode {
  if (onPreview) {
    return (
      <div className="signin-preview">
        <p>{bilingual("Browser preview: sign-in works in the desktop app.", "Tarayıcı önizlemesi: giriş masaüstü uygulamasında çalışır.")}</p>
        <Button variant="ghost" onClick={onPreview}>
          {bilingual("Continue without an account", "Hesapsız devam et")}
        </Button>
      </div>
    );
  }
  return <KeepSignInNote />;
}

function PasswordChecklist({ password, email }: { password: string; email: string }) {
  const rules = passwordRules(password, email);
  const n = Math.min(PASSWORD_MIN, codePoints(password));
  const rows: [boolean, string][] = [
    [rules.length, bilingual(`At least ${PASSWORD_MIN} characters (${n}/${PASSWORD_MIN})`, `En az ${PASSWORD_MIN} karakter (${n}/${PASSWORD_MIN})`)],
    [
      rules.guessable,
      bilingual(
        "Hard to guess: not a common password or one repeated character",
        "Tahmini zor: yaygın bir şifre ya da tek bir karakterin tekrarı değil",
      ),
    ],
    [rules.email, bilingual("Not your email address", "E-posta adresin değil")],
  ];
  return (
    <ul className="signin-checklist">
      {rows.map(([ok, text]) => (
        <li key={text} data-ok={ok ? "" : undefined}>
          <Check size={14} strokeWidth={1.5} aria-hidden="true" />
          <span>{text}</span>
        </li>
      ))}
    </ul>
  );
}
