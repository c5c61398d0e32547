// The parts of the sign-in card: its fields, the notes under its steps and the verification actions.
import { useEffect, useState, type ChangeEvent, type KeyboardEvent, type ReactNode, type RefObject } from "react";
import { Check, Eye, EyeOff, GitFork as Github } from "lucide-react";
import { bilingual } from "../i18n/language";
import { SITE_HOST, SITE_URL } from "../config/site";
import { EXAMPLE_EMAIL } from "../site/errors";
import { useServices } from "../services";
import { Button } from "../ui/Button";
import { FormField, TextField } from "../ui/fields";
import { useFieldText, type FieldTexts } from "../lib/fieldTexts";
import { KeepSignInNote } from "./KeepSignInNote";
import type { CardBusy, CardValues } from "./signInTexts";
import { codePoints, EMAIL_MAX, LINK_MAX, NAME_MAX, NAME_MIN, PASSWORD_MAX, PASSWORD_MIN, passwordRules } from "./rules";

type FieldProps = {
  texts: FieldTexts<CardValues>;
  /** The message under the field as the texts stand: a refusal of the site or a failed local check. */
  message: (values: CardValues) => string | undefined;
  /** After the field's own text changed. */
  onEdit: () => void;
  inputRef: RefObject<HTMLInputElement | null>;
};

/**
 * A field's text and message. The field holds what is typed, as a plain input does, and hands each
 * key to the texts: a key renders nothing, which on a busy machine keeps the field up with the keys.
 * A text set from elsewhere (the card empties the password, a step fills the e-mail) is written into
 * the field; the message renders the field again when it changes.
 */
function useCardField(field: keyof CardValues, { texts, message, onEdit, inputRef }: FieldProps) {
  const error = useFieldText(texts, message);
  useEffect(
    () =>
      texts.subscribe(() => {
        const input = inputRef.current;
        const text = texts.values()[field];
        if (input && input.value !== text) input.value = text;
      }),
    [texts, field, inputRef],
  );
  const onChange = (event: ChangeEvent<HTMLInputElement>) => {
    texts.set(field, event.target.value);
    onEdit();
  };
  return { defaultValue: texts.values()[field], error, onChange };
}

/** The display name of a new account. */
export function NameField(props: FieldProps) {
  const { defaultValue, error, onChange } = useCardField("name", props);
  return (
    <FormField
      label={bilingual("Display name", "Görünen ad")}
      help={bilingual(`Shown on your profile and posts. ${NAME_MIN}–${NAME_MAX} characters.`, `Profilinde ve yazılarında görünür. ${NAME_MIN}–${NAME_MAX} karakter.`)}
      error={error}
    >
      <TextField
        inputRef={props.inputRef}
        autoComplete="nickname"
        maxLength={NAME_MAX}
        placeholder={bilingual("e.g. Alex", "Örn. Deniz")}
        defaultValue={defaultValue}
        onChange={onChange}
      />
    </FormField>
  );
}

export function EmailField(props: FieldProps) {
  const { defaultValue, error, onChange } = useCardField("email", props);
  return (
    <FormField label={bilingual("Email", "E-posta")} error={error}>
      <TextField
        inputRef={props.inputRef}
        type="email"
        inputMode="email"
        autoComplete="email"
        maxLength={EMAIL_MAX}
        placeholder={EXAMPLE_EMAIL}
        defaultValue={defaultValue}
        onChange={onChange}
      />
    </FormField>
  );
}

/** The reset or verification link pasted from the email. */
export function LinkField({ reset, ...props }: FieldProps & { reset: boolean }) {
  const { defaultValue, error, onChange } = useCardField("link", props);
  return (
    <FormField
      label={reset ? bilingual("Reset link from the email", "E-postadaki sıfırlama bağlantısı") : bilingual("Verification link from the email", "E-postadaki doğrulama bağlantısı")}
      help={bilingual("Paste the whole link, or just the long code after the = sign.", "Bağlantının tamamını ya da = işaretinden sonraki uzun kodu yapıştır.")}
      error={error}
    >
      <TextField
        inputRef={props.inputRef}
        monospace
        maxLength={LINK_MAX}
        placeholder={`https://${SITE_HOST}/hesap#…`}
        defaultValue={defaultValue}
        onChange={onChange}
      />
    </FormField>
  );
}

type PasswordProps = FieldProps & {
  /** A new password: held to the rules, with their checklist under the field. */
  strict: boolean;
  reset: boolean;
  reveal: boolean;
  onReveal: (reveal: boolean) => void;
};

/** The password field with its show button, the rules' checklist for a new password and the Caps Lock note. */
export function PasswordFields({ strict, reset, reveal, onReveal, ...props }: PasswordProps) {
  const { defaultValue, error, onChange } = useCardField("password", props);
  const [capsLock, setCapsLock] = useState(false);
  const capsFrom = (event: KeyboardEvent) => setCapsLock(event.getModifierState?.("CapsLock") ?? false);
  return (
    <>
      <FormField
        label={reset ? bilingual("New password", "Yeni şifre") : bilingual("Password", "Şifre")}
        help={strict ? bilingual(`At least ${PASSWORD_MIN} characters, hard to guess, not your email.`, `En az ${PASSWORD_MIN} karakter, tahmini zor, e-postan değil.`) : undefined}
        error={error}
      >
        <TextField
          inputRef={props.inputRef}
          type={reveal ? "text" : "password"}
          autoComplete={strict ? "new-password" : "current-password"}
          maxLength={PASSWORD_MAX}
          defaultValue={defaultValue}
          onChange={onChange}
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
              onClick={() => onReveal(!reveal)}
            >
              {reveal ? <EyeOff size={16} strokeWidth={1.5} aria-hidden="true" /> : <Eye size={16} strokeWidth={1.5} aria-hidden="true" />}
            </button>
          }
        />
      </FormField>
      {strict ? <PasswordChecklist texts={props.texts} /> : null}
      {capsLock ? <p className="signin-caps" role="status">{bilingual("Caps Lock is on.", "Caps Lock açık.")}</p> : null}
    </>
  );
}

function PasswordChecklist({ texts }: { texts: FieldTexts<CardValues> }) {
  const password = useFieldText(texts, (values) => values.password);
  const email = useFieldText(texts, (values) => values.email);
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

/** Under the first step: the way into the browser preview, or how long the session lasts. */
export function FirstStepNote({ onPreview }: { onPreview?: () => void }): ReactNode {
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

/** The documents that apply to a new account, opened in the site window inside the desktop app. */
export function LegalNote() {
  const { site, siteLayer } = useServices();
  const openLegal = (path: string) => {
    if (siteLayer.siteMode === "native") site.siteFlowOpen({ kind: "page", path }).catch(() => undefined);
    else window.open(`${SITE_URL}/${path}`, "_blank", "noopener,noreferrer");
  };
  return (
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
  );
}

type VerifyProps = {
  busy: CardBusy;
  blocked: boolean;
  /** The account is verified by now; continuing needs no excuse. */
  verified: boolean;
  compact?: boolean;
  onResend: () => void;
  onCheck: () => void;
  onContinue: () => void;
};

/** Under the verification step: send the email again, check again, or go on (verified or not). */
export function VerifyActions({ busy, blocked, verified, compact, onResend, onCheck, onContinue }: VerifyProps) {
  return (
    <div className="signin-verify-actions">
      <Button variant="secondary" loading={busy === "resend"} disabled={blocked || (busy !== null && busy !== "resend")} onClick={onResend}>
        {bilingual("Resend email", "E-postayı yeniden gönder")}
      </Button>
      <Button variant="ghost" loading={busy === "check"} disabled={busy !== null && busy !== "check"} onClick={onCheck}>
        {bilingual("I clicked the link, check again", "Bağlantıya tıkladım, tekrar kontrol et")}
      </Button>
      <Button variant="ghost" disabled={busy !== null} onClick={onContinue}>
        {verified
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
  );
}

/** "Continue with GitHub", or, while the GitHub window is open, the wait and the way to cancel it. */
export function GithubButton({ waiting, disabled, onStart, onCancel }: { waiting: boolean; disabled: boolean; onStart: () => void; onCancel: () => void }) {
  const icon = <Github size={16} strokeWidth={1.5} aria-hidden="true" />;
  if (waiting) {
    return (
      <div className="signin-github-wait">
        <Button block loading leading={icon}>
          {bilingual("Waiting for GitHub", "GitHub bekleniyor")}
        </Button>
        <Button variant="ghost" onClick={onCancel}>
          {bilingual("Cancel GitHub sign-in", "GitHub girişini iptal et")}
        </Button>
      </div>
    );
  }
  return (
    <Button block disabled={disabled} leading={icon} onClick={onStart}>
      {bilingual("Continue with GitHub", "GitHub ile devam et")}
    </Button>
  );
}
