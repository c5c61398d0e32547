import { memo, useCallback, useRef, useState } from "react";
import { bilingual, useLanguage } from "../i18n/language";
import { cleanText, utf16Length } from "../lib/cleanText";
import { createFieldTexts, useFieldText, type FieldTexts } from "../lib/fieldTexts";
import { toSiteError } from "../site/errors";
import { Button } from "../ui/Button";
import type { SupportCommands } from "./api";
import { checkRequest, LIMITS, REQUEST_FIELDS, requestProblem, TICKET_KINDS, type RequestDraft, type RequestField, type TicketKind } from "./checks";
import { SupportBanner } from "./Desk";
import { counterText, KIND_TEXTS, problemText, supportErrorText } from "./texts";

export type AccountHandlers = { signIn: () => void; verify: () => void };

export function Counter({ text, limit }: { text: string; limit: number }) {
  const length = utf16Length(cleanText(text));
  return (
    <span className="support-counter" data-over={length > limit ? "" : undefined}>
      {counterText(length, limit)}
    </span>
  );
}

/**
 * What the request is about, as radio buttons. Drawn again only when the choice or its error changes: React sets a
 * radio's name again whenever it draws it, which moves it out of its group and back, and a key in the subject
 * would do that to every radio.
 */
const KindChoice = memo(function KindChoice({ kind: chosen, error, onChoose }: { kind: string; error: string | undefined; onChoose: (kind: TicketKind) => void }) {
  useLanguage();
  return (
    <fieldset className="support-kinds" data-field="kind" tabIndex={-1} aria-invalid={error ? true : undefined}>
      <legend>{bilingual("What is it about?", "Ne hakkında?")}</legend>
      {TICKET_KINDS.map((kind) => {
        const text = KIND_TEXTS[kind]();
        return (
          <label key={kind} className="support-kind">
            <input type="radio" name="support-kind" value={kind} checked={chosen === kind} onChange={() => onChoose(kind)} />
            <span className="support-kind-label">{text.label}</span>
            <span className="support-kind-description">{text.description}</span>
          </label>
        );
      })}
      {error ? <p className="support-field-error" role="alert">{error}</p> : null}
    </fieldset>
  );
});

type RequestTexts = Pick<RequestDraft, "subject" | "message" | "transactionId">;
type TextName = keyof RequestTexts;

/** The problem shown under a field: a card number as soon as it is typed, any other once the user tried to send. */
function shownProblem(field: RequestField, draft: RequestDraft, submitted: boolean): string | undefined {
  const problem = requestProblem(field, draft);
  if (!problem || (!submitted && problem !== "card")) return undefined;
  return problemText(field, problem);
}

function TextCounter({ texts, name, limit }: { texts: FieldTexts<RequestTexts>; name: TextName; limit: number }) {
  return <Counter text={useFieldText(texts, (values) => values[name])} limit={limit} />;
}

/**
 * A text field of the form, holding what is typed as a plain one does: a key renders its counter,
 * and the field only when the problem shown under it changes.
 */
function RequestTextField({
  texts,
  name,
  label,
  problemOf,
  help,
  placeholder,
  limit,
  multiline,
}: {
  texts: FieldTexts<RequestTexts>;
  name: TextName;
  label: string;
  problemOf: (field: RequestField, values: RequestTexts) => string | undefined;
  help?: string;
  placeholder?: string;
  limit?: number;
  multiline?: boolean;
}) {
  const error = useFieldText(texts, (values) => problemOf(name, values));
  const note = `support-${name}-note`;
  const control = {
    id: `support-${name}`,
    "data-field": name,
    defaultValue: texts.values()[name],
    "aria-invalid": error ? true : undefined,
    "aria-describedby": error || help ? note : undefined,
    onChange: (event: React.ChangeEvent<HTMLInputElement | HTMLTextAreaElement>) => texts.set(name, event.target.value),
  };
  return (
    <div className="support-field" data-invalid={error ? "" : undefined}>
      <label htmlFor={control.id}>{label}</label>
      {multiline ? <textarea {...control} rows={6} /> : <input {...control} placeholder={placeholder} />}
      {limit ? <TextCounter texts={texts} name={name} limit={limit} /> : null}
      {error ? (
        <p className="support-field-error" id={note} role="alert">
          {error}
        </p>
      ) : help ? (
        <p className="support-field-help" id={note}>
          {help}
        </p>
      ) : null}
    </div>
  );
}

/** The form of a new request; sends only when no local problem remains. */
export function NewRequest({
  commands,
  handlers,
  onSent,
  onCancel,
}: {
  commands: SupportCommands;
  handlers: AccountHandlers;
  onSent: (ticket: { id: string; no: string }) => void;
  onCancel: () => void;
}) {
  const [choice, setChoice] = useState<Pick<RequestDraft, "kind" | "shareable">>({ kind: "", shareable: false });
  const [texts] = useState(() => createFieldTexts<RequestTexts>({ subject: "", message: "", transactionId: "" }));
  const [submitted, setSubmitted] = useState(false);
  const [sending, setSending] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const form = useRef<HTMLFormElement | null>(null);
  const problemOf = (field: RequestField, values: RequestTexts) => shownProblem(field, { ...choice, ...values }, submitted);
  const chooseKind = useCallback((kind: TicketKind) => setChoice((current) => ({ ...current, kind })), []);

  const send = async () => {
    setSubmitted(true);
    const checked = checkRequest({ ...choice, ...texts.values() });
    if (!checked.ticket) {
      const first = REQUEST_FIELDS.find((field) => checked.problems[field]);
      form.current?.querySelector<HTMLElement>(`[data-field="${first}"]`)?.focus();
      return;
    }
    setSending(true);
    setFailure(null);
    try {
      onSent(await commands.create(checked.ticket));
    } catch (caught) {
      const error = toSiteError(caught);
      if (error.kind === "unauthenticated") handlers.signIn();
      else if (error.kind === "emailUnverified") handlers.verify();
      setFailure(supportErrorText(error, "create"));
    } finally {
      setSending(false);
    }
  };

  return (
    <form
      ref={form}
      className="support-new"
      noValidate
      onSubmit={(event) => {
        event.preventDefault();
        void send();
      }}
    >
      <h2>{bilingual("New request", "Yeni kayıt")}</h2>
      <p className="support-note">
        {bilingual(
          "The QUV team reads every request and answers here. You get a notification when they reply.",
          "QUV ekibi her kaydı okur ve buradan yanıtlar. Yanıt geldiğinde bildirim alırsın.",
        )}
      </p>
      <KindChoice kind={choice.kind} error={problemOf("kind", texts.values())} onChoose={chooseKind} />
      <RequestTextField
        texts={texts}
        name="subject"
        label={bilingual("Subject", "Konu")}
        problemOf={problemOf}
        placeholder={bilingual("In a few words", "Birkaç kelimeyle")}
        limit={LIMITS.subject[1]}
      />
      <RequestTextField
        texts={texts}
        name="message"
        label={bilingual("Message", "Mesaj")}
        problemOf={problemOf}
        help={bilingual("What you did, what you expected and what happened. Error text helps.", "Ne yaptın, ne bekledin, ne oldu. Hata metni çok yardımcı olur.")}
        limit={LIMITS.message[1]}
        multiline
      />
      {choice.kind === "hesap" ? (
        <RequestTextField
          texts={texts}
          name="transactionId"
          label={bilingual("Transaction id (optional)", "İşlem kimliği (isteğe bağlı)")}
          problemOf={problemOf}
          help={bilingual("From your purchase receipt, such as pay_… or mem_…. Never a card number.", "Satın alma makbuzundan, pay_… ya da mem_… gibi. Asla kart numarası değil.")}
        />
      ) : null}
      {choice.kind === "oneri" ? (
        <label className="support-share">
          <input type="checkbox" checked={choice.shareable} onChange={(event) => setChoice((current) => ({ ...current, shareable: event.target.checked }))} />
          <span>{bilingual("My suggestion may be shared publicly", "Önerim herkese açık paylaşılabilir")}</span>
          <span className="support-note">
            {bilingual(
              "The team may turn it into a community topic under your name. Without this, they may still describe the idea in their own words. Your request number and account details are never shown.",
              "Ekip onu adınla bir topluluk konusuna çevirebilir. İzin vermezsen fikri kendi sözleriyle anlatabilir. Kayıt numaran ve hesap bilgilerin hiç gösterilmez.",
            )}
          </span>
        </label>
      ) : null}
      {failure ? <SupportBanner text={failure} /> : null}
      <div className="support-actions">
        <Button type="submit" variant="primary" loading={sending}>
          {bilingual("Send request", "Kaydı gönder")}
        </Button>
        <Button onClick={onCancel}>{bilingual("Cancel", "Vazgeç")}</Button>
      </div>
      <p className="support-note">
        {bilingual("Never write card numbers or passwords. The QUV team will never ask for them.", "Kart numarası ya da şifre yazma. QUV ekibi bunları asla istemez.")}
      </p>
    </form>
  );
}
