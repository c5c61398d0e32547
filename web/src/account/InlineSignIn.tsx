import { useEffect, useRef, useState, type Ref } from "react";
import { GitFork as Github } from "lucide-react";
import { bilingual, LanguageStore } from "../i18n/language";
import { useServices } from "../services";
import { errorText, fieldErrors, type SiteError } from "../site/errors";
import { Button } from "../ui/Button";
import { FormField, TextField } from "../ui/fields";
import { githubSignIn } from "./githubSignIn";
import { EMAIL_MAX, PASSWORD_MAX } from "./rules";

type Busy = null | "submit" | "github";
type Messages = { email?: string; password?: string };

export type InlineSignInState = {
  email: string;
  password: string;
  setEmail: (value: string) => void;
  setPassword: (value: string) => void;
  busy: Busy;
  /** Site messages under the e-mail and password fields. */
  messages: Messages;
  /** Any other failure of the last sign-in. */
  failure: string | null;
  submit: () => Promise<void>;
  github: () => Promise<void>;
};

/**
 * The state of a short sign-in form inside a screen: e-mail and password against the session
 * store, or the GitHub window. Screens keep it above whatever they hide while a sign-in runs, so a
 * refused sign-in keeps what was typed and its message.
 */
export function useInlineSignIn(initialEmail = ""): InlineSignInState {
  const { site, siteLayer, session } = useServices();
  const [email, setEmailValue] = useState(initialEmail);
  const [password, setPasswordValue] = useState("");
  const [busy, setBusy] = useState<Busy>(null);
  const [messages, setMessages] = useState<Messages>({});
  const [failure, setFailure] = useState<string | null>(null);
  const alive = useRef(true);

  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);

  const submit = async () => {
    if (busy || email.trim() === "" || password === "") return;
    setBusy("submit");
    setMessages({});
    setFailure(null);
    const ok = await session.login(email.trim(), password, LanguageStore.language());
    if (!alive.current) return;
    setBusy(null);
    if (ok) {
      setPasswordValue("");
      return;
    }
    const error: SiteError = session.snapshot().error ?? { kind: "server" };
    const fields = fieldErrors(error);
    if (fields.email || fields.password) setMessages({ email: fields.email, password: fields.password });
    else setFailure(errorText(error));
  };

  const github = async () => {
    if (busy) return;
    setBusy("github");
    setFailure(null);
    try {
      await githubSignIn({ site, siteLayer, session }, { cancelled: () => !alive.current });
    } catch {
      // A GitHub window that could not open leaves the form as it was.
    }
    if (alive.current) setBusy(null);
  };

  return {
    email,
    password,
    setEmail: (value) => {
      setEmailValue(value);
      setMessages((current) => ({ ...current, email: undefined }));
    },
    setPassword: (value) => {
      setPasswordValue(value);
      setMessages((current) => ({ ...current, password: undefined }));
    },
    busy,
    messages,
    failure,
    submit,
    github,
  };
}

/** The fields and buttons of an inline sign-in; `emailRef` lets the screen move focus to the e-mail. */
export function InlineSignInForm({ form, emailRef }: { form: InlineSignInState; emailRef?: Ref<HTMLInputElement> }) {
  const empty = form.email.trim() === "" || form.password === "";
  return (
    <form
      className="inline-signin"
      noValidate
      onSubmit={(event) => {
        event.preventDefault();
        void form.submit();
      }}
    >
      <FormField label={bilingual("E-mail", "E-posta")} error={form.messages.email}>
        <TextField
          inputRef={emailRef}
          type="email"
          inputMode="email"
          autoComplete="email"
          maxLength={EMAIL_MAX}
          value={form.email}
          onChange={(event) => form.setEmail(event.target.value)}
        />
      </FormField>
      <FormField label={bilingual("Password", "Şifre")} error={form.messages.password}>
        <TextField
          type="password"
          autoComplete="current-password"
          maxLength={PASSWORD_MAX}
          value={form.password}
          onChange={(event) => form.setPassword(event.target.value)}
        />
      </FormField>
      {form.failure ? (
        <p className="inline-signin-failure" role="alert">
          {form.failure}
        </p>
      ) : null}
      <div className="inline-signin-actions">
        <Button type="submit" variant="primary" loading={form.busy === "submit"} disabled={empty || form.busy !== null}>
          {bilingual("Sign in", "Giriş yap")}
        </Button>
        <Button
          loading={form.busy === "github"}
          disabled={form.busy !== null}
          leading={<Github size={16} strokeWidth={1.5} aria-hidden="true" />}
          onClick={() => void form.github()}
        >
          {bilingual("Continue with GitHub", "GitHub ile devam et")}
        </Button>
      </div>
    </form>
  );
}
