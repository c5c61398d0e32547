import { useState } from "react";
import { bilingual, LanguageStore, sentenceStart, useLanguage, type TextPair } from "../i18n/language";
import { SITE_HOST } from "../config/site";
import { errorText, fieldName, toSiteError } from "../site/errors";
import type { SessionState } from "../site/session";
import { useSession } from "../site/session";
import { useServices } from "../services";
import { Button } from "../ui/Button";
import { Dialog } from "../ui/Dialog";
import { FormField, TextField } from "../ui/fields";

export type GateState = "checking" | "signin" | "verify" | "none";

export function gateState(session: Pick<SessionState, "status" | "user">): GateState {
  if (session.status === "signing-in" && !session.user) return "checking";
  if (!session.user || session.status === "signed-out" || session.status === "error") return "signin";
  if (session.user.emailVerified === false) return "verify";
  return "none";
}

/**
 * The short prompt that stands where a site action needs a signed-in, verified account. The state
 * comes from the session unless the caller already knows it (a site answer that the session has not
 * caught up with); a dismiss handler adds a button that takes the prompt away.
 */
export function AccessGate({
  purpose,
  onSignIn,
  compact,
  state: given,
  onDismiss,
}: {
  purpose: TextPair;
  onSignIn?: () => void;
  compact?: boolean;
  state?: GateState;
  onDismiss?: () => void;
}) {
  useLanguage();
  const { session: store } = useServices();
  const session = useSession(store);
  const state = given ?? gateState(session);
  const [dialog, setDialog] = useState<null | "signin" | "verify">(null);
  // The purpose ends the English prompt and begins the Turkish one.
  const turkishLead = sentenceStart(purpose.tr, "tr");
  if (state === "none") return null;
  return (
    <div className="access-gate" data-compact={compact ? "" : undefined}>
      {state === "checking" ? <p role="status">{bilingual("Checking your account…", "Hesabın kontrol ediliyor…")}</p> : null}
      {state === "signin" ? (
        <>
          <p>
            {bilingual(
              `Sign in to ${purpose.en}. Your QUV skills account works here and on ${SITE_HOST}.`,
              `${turkishLead} için giriş yap. QUV skills hesabın burada ve ${SITE_HOST}’da aynı.`,
            )}
          </p>
          <Button variant="primary" onClick={() => (onSignIn ? onSignIn() : setDialog("signin"))}>
            {bilingual("Sign in", "Giriş yap")}
          </Button>
        </>
      ) : null}
      {state === "verify" ? (
        <>
          <p>
            {bilingual(
              `Verify your email to ${purpose.en}. It takes one link from your inbox.`,
              `${turkishLead} için e-postanı doğrula. Gelen kutundaki tek bir bağlantı yeter.`,
            )}
          </p>
          <Button variant="primary" onClick={() => session.user && setDialog("verify")}>
            {bilingual("Verify email", "E-postayı doğrula")}
          </Button>
        </>
      ) : null}
      {onDismiss ? <Button onClick={onDismiss}>{bilingual("Dismiss", "Kapat")}</Button> : null}
      <GateSignInDialog open={dialog === "signin"} onClose={() => setDialog(null)} />
      <GateVerifyDialog open={dialog === "verify"} onClose={() => setDialog(null)} />
    </div>
  );
}

function GateSignInDialog({ open, onClose }: { open: boolean; onClose: () => void }) {
  const { session: store, site } = useServices();
  const session = useSession(store);
  const [email, setEmail] = useState("");
  const [password, setPassword] = useState("");
  const [busy, setBusy] = useState(false);
  const [note, setNote] = useState<string | null>(null);
  const error = session.error;
  const field =
    error?.kind === "wrongCredentials" ? "password" : error && (error.kind === "validation" || error.kind === "conflict") ? fieldName(error.field) : undefined;
  const close = () => {
    store.clearError();
    setNote(null);
    onClose();
  };
  return (
    <Dialog open={open} onClose={close} size="sm" title={bilingual("Sign in to QUV skills", "QUV skills’e giriş yap")}>
      <form
        noValidate
        className="gate-form"
        onSubmit={async (event) => {
          event.preventDefault();
          if (busy) return;
          setBusy(true);
          const ok = await store.login(email.trim(), password, LanguageStore.language());
          setBusy(false);
          if (ok) {
            setPassword("");
            close();
          }
        }}
      >
        <FormField label={bilingual("Email", "E-posta")} error={field === "email" && error ? errorText(error) : undefined}>
          <TextField type="email" inputMode="email" autoComplete="email" value={email} onChange={(e) => setEmail(e.target.value)} />
        </FormField>
        <FormField label={bilingual("Password", "Şifre")} error={field === "password" && error ? errorText(error) : undefined}>
          <TextField type="password" autoComplete="current-password" value={password} onChange={(e) => setPassword(e.target.value)} />
        </FormField>
        {error && !field ? <p role="alert">{errorText(error)}</p> : null}
        <Button type="submit" variant="primary" loading={busy}>
          {bilingual("Sign in", "Giriş yap")}
        </Button>
        <Button
          onClick={async () => {
            try {
              await site.siteFlowOpen({ kind: "signIn", provider: "github" });
              setNote(bilingual("Finish signing in in the window that opened.", "Açılan pencerede girişi tamamla."));
            } catch (failure) {
              setNote(errorText(toSiteError(failure)));
            }
          }}
        >
          {bilingual("Continue with GitHub", "GitHub ile devam et")}
        </Button>
        {note ? <p role="status">{note}</p> : null}
      </form>
    </Dialog>
  );
}

function GateVerifyDialog({ open, onClose }: { open: boolean; onClose: () => void }) {
  const { session: store } = useServices();
  const session = useSession(store);
  const [link, setLink] = useState("");
  const [fieldError, setFieldError] = useState<string | null>(null);
  const [note, setNote] = useState<string | null>(null);
  const email = session.user?.email ?? "";
  return (
    <Dialog
      open={open}
      onClose={onClose}
      size="sm"
      title={bilingual("Verify your email", "E-postanı doğrula")}
      description={bilingual(
        `Open the mail we sent to ${email}, copy its link and paste it here. The link works for 24 hours.`,
        `${email} adresine gönderdiğimiz e-postayı aç, bağlantıyı kopyalayıp buraya yapıştır. Bağlantı 24 saat geçerli.`,
      )}
    >
      <form
        noValidate
        onSubmit={async (event) => {
          event.preventDefault();
          if (link.trim() === "") {
            setFieldError(bilingual("Paste the link from the email.", "E-postadaki bağlantıyı yapıştır."));
            return;
          }
          try {
            const state = await store.verifyEmail(link.trim());
            const answered = state.me?.user;
            await store.refresh();
            if (answered && answered.emailVerified === false) {
              setFieldError(bilingual("That link did not verify this account.", "Bu bağlantı bu hesabı doğrulamadı."));
              return;
            }
            onClose();
          } catch (failure) {
            setFieldError(errorText(toSiteError(failure)));
          }
        }}
      >
        <FormField label={bilingual("Link from the email", "E-postadaki bağlantı")} error={fieldError ?? undefined}>
          <TextField monospace value={link} onChange={(e) => setLink(e.target.value)} />
        </FormField>
        <Button type="submit" variant="primary">
          {bilingual("Verify", "Doğrula")}
        </Button>
        <Button
          onClick={async () => {
            try {
              await store.resendVerification(LanguageStore.language());
              setNote(bilingual(`A new link is on its way to ${email}.`, `Yeni bağlantı ${email} adresine gönderildi.`));
            } catch (failure) {
              setNote(errorText(toSiteError(failure)));
            }
          }}
        >
          {bilingual("Send a new link", "Yeni bağlantı gönder")}
        </Button>
        {note ? <p role="status">{note}</p> : null}
      </form>
    </Dialog>
  );
}
