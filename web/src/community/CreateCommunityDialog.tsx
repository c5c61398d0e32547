import { useState } from "react";
import { AccessGate, gateState } from "../account/AccessGate";
import { bilingual, useLanguage } from "../i18n/language";
import { useServices } from "../services";
import { SITE_HOST } from "../config/site";
import { fieldName, toSiteError } from "../site/errors";
import { useSession } from "../site/session";
import { Button } from "../ui/Button";
import { Dialog } from "../ui/Dialog";
import { communityErrorText } from "./errors";
import { sortedFields } from "./fields";
import { checkCreate, collapsedName, createCheckText, slugFromName, type NewCommunityForm } from "./slug";

const DEFAULTS: NewCommunityForm = { name: "", slug: "", about: "", category: "", visibility: "acik" };

const VISIBILITY_CHOICES: readonly { key: string; label: [string, string]; help: [string, string] }[] = [
  { key: "acik", label: ["Open", "Herkese açık"], help: ["Anyone can find it and join.", "Herkes bulabilir ve katılabilir."] },
  {
    key: "onayli",
    label: ["Join on approval", "Katılım onaylı"],
    help: ["Anyone can find it; moderators approve who joins.", "Herkes bulabilir; katılanları yöneticiler onaylar."],
  },
  {
    key: "gizli",
    label: ["Secret", "Gizli"],
    help: ["Not listed. Only members and invited people can see it.", "Listelenmez. Yalnız üyeler ve davet edilenler görebilir."],
  },
];

export type CreatedCommunity = { id: string; slug: string; name: string };

/** The "Create a community" dialog. */
export function CreateCommunityDialog({ open, onClose, onCreated }: { open: boolean; onClose: () => void; onCreated: (created: CreatedCommunity) => void }) {
  useLanguage();
  const { siteExtras, session: store } = useServices();
  const session = useSession(store);
  const gated = gateState(session) !== "none";
  const [form, setForm] = useState<NewCommunityForm>(DEFAULTS);
  const [slugEdited, setSlugEdited] = useState(false);
  const [tried, setTried] = useState(false);
  const [busy, setBusy] = useState(false);
  const [serverFields, setServerFields] = useState<Record<string, string>>({});
  const [note, setNote] = useState("");

  const checks = checkCreate(form);
  const message = (field: "name" | "slug" | "about") => serverFields[field] ?? (tried ? createCheckText(field, checks[field]) : undefined);
  const change = (patch: Partial<NewCommunityForm>) => {
    setForm((current) => ({ ...current, ...patch }));
    setServerFields((current) => {
      const next = { ...current };
      for (const key of Object.keys(patch)) delete next[key];
      return next;
    });
  };

  const submit = async () => {
    setTried(true);
    if (gated || busy || Object.values(checks).some(Boolean)) return;
    setBusy(true);
    setNote("");
    const name = collapsedName(form.name);
    try {
      const answer = (await siteExtras.createCommunity({
        name,
        slug: form.slug.trim(),
        about: form.about.trim(),
        category: form.category || null,
        visibility: form.visibility,
      })) as { id: string; slug: string };
      onCreated({ id: answer.id, slug: answer.slug, name });
      setForm(DEFAULTS);
      setSlugEdited(false);
      setTried(false);
      setServerFields({});
      onClose();
    } catch (failure) {
      const error = toSiteError(failure);
      const text = communityErrorText(error, "create");
      const field = error.field ? fieldName(error.field.replace(/^community\./, "")) : error.kind === "validation" && error.code === "icerik" ? "name" : undefined;
      if (field) setServerFields({ [field]: text });
      if (!field || !["name", "slug", "about"].includes(field)) setNote(text);
    } finally {
      setBusy(false);
    }
  };

  const counter = (n: number, max: number) => (
    <span className="community-counter" data-over={n > max ? "" : undefined}>
      {n} / {max}
    </span>
  );
  const error = (text: string | undefined) => (text ? <span className="community-field-error">{text}</span> : null);
  return (
    <Dialog
      open={open}
      onClose={onClose}
      title={bilingual("Create a community", "Topluluk kur")}
      description={bilingual(
        "A place for people on the same agent or in the same field. You can add a picture, rules and moderators later from the community’s Manage tab.",
        "Aynı ajanı kullananlar ya da aynı alandakiler için bir yer. Resim, kurallar ve yöneticileri sonra topluluğun Yönet sekmesinden ekleyebilirsin.",
      )}
      footer={
        <>
          <Button onClick={onClose}>{bilingual("Cancel", "Vazgeç")}</Button>
          <Button variant="primary" loading={busy} disabled={gated} onClick={() => void submit()}>
            {bilingual("Create community", "Topluluk kur")}
          </Button>
        </>
      }
    >
      {gated ? <AccessGate purpose={{ en: "create a community", tr: "topluluk kurmak" }} compact /> : null}
      <label className="community-field">
        <span>{bilingual("Name", "Ad")}</span>
        <input
          maxLength={80}
          value={form.name}
          aria-invalid={!!message("name") || undefined}
          onChange={(event) => change(slugEdited ? { name: event.target.value } : { name: event.target.value, slug: slugFromName(event.target.value) })}
        />
        {counter(collapsedName(form.name).length, 60)}
        {error(message("name"))}
      </label>
      <label className="community-field">
        <span>{bilingual("Address", "Adres")}</span>
        <input
          maxLength={32}
          value={form.slug}
          aria-invalid={!!message("slug") || undefined}
          onChange={(event) => {
            setSlugEdited(true);
            change({ slug: event.target.value.toLowerCase() });
          }}
        />
        <span className="community-hint">
          {SITE_HOST}/c/{form.slug || "…"}
        </span>
        {error(message("slug"))}
      </label>
      <label className="community-field">
        <span>{bilingual("Description (optional)", "Tanıtım (isteğe bağlı)")}</span>
        <textarea rows={3} value={form.about} aria-invalid={!!message("about") || undefined} onChange={(event) => change({ about: event.target.value })} />
        {counter(form.about.trim().length, 500)}
        {error(message("about"))}
      </label>
      <label className="community-field">
        <span>{bilingual("Field", "Alan")}</span>
        <select className="ui-native-select" value={form.category} onChange={(event) => change({ category: event.target.value })}>
          <option value="">{bilingual("No field", "Alan yok")}</option>
          {sortedFields().map((entry) => (
            <option key={entry.key} value={entry.key}>
              {entry.label}
            </option>
          ))}
        </select>
      </label>
      <fieldset className="community-channels">
        <legend>{bilingual("Who can see and join", "Kim görebilir ve katılabilir")}</legend>
        {VISIBILITY_CHOICES.map((choice) => (
          <label key={choice.key}>
            <input type="radio" name="community-visibility" value={choice.key} checked={form.visibility === choice.key} onChange={() => change({ visibility: choice.key })} />
            {bilingual(...choice.label)}
            <span className="community-hint">{bilingual(...choice.help)}</span>
          </label>
        ))}
      </fieldset>
      {note ? (
        <p className="community-note" role="alert" data-tone="danger">
          {note}
        </p>
      ) : null}
    </Dialog>
  );
}
