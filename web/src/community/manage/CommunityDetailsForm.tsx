import { useEffect, useMemo, useState } from "react";
import { KNOWN_AGENTS } from "../../desktop/agents";
import { DRAFT_CATEGORIES } from "../../developer/categories";
import { bilingual, pick, useLanguage } from "../../i18n/language";
import { utf16Length } from "../../lib/cleanText";
import { SITE_HOST } from "../../config/site";
import { fieldName, toSiteError } from "../../site/errors";
import { Button } from "../../ui/Button";
import type { ManageCommands } from "./api";
import { detailsChange, detailsFrom, detailsProblems, visibilityNotice, type DetailsField, type DetailsValues } from "./details";
import { manageErrorText } from "./errorText";

const VISIBILITIES = [
  { key: "acik", label: { en: "Open", tr: "Açık" }, help: { en: "Anyone can find it and join.", tr: "Herkes bulabilir ve katılabilir." } },
  {
    key: "onayli",
    label: { en: "Join on approval", tr: "Onayla katılım" },
    help: { en: "Anyone can find it; moderators approve who joins.", tr: "Herkes bulabilir; katılanları moderatörler onaylar." },
  },
  {
    key: "gizli",
    label: { en: "Secret", tr: "Gizli" },
    help: { en: "Not listed. Only members and invited people can see it.", tr: "Listelenmez. Yalnız üyeler ve davetliler görebilir." },
  },
] as const;

const SLOW_LABELS: Record<number, { en: string; tr: string }> = {
  0: { en: "Slow mode off", tr: "Yavaş mod kapalı" },
  10: { en: "One message every 10 seconds", tr: "10 saniyede bir mesaj" },
  30: { en: "One message every 30 seconds", tr: "30 saniyede bir mesaj" },
  60: { en: "One message a minute", tr: "Dakikada bir mesaj" },
  300: { en: "One message every 5 minutes", tr: "5 dakikada bir mesaj" },
};

type Community = Parameters<typeof detailsFrom>[0] & { id: string; slug?: string };

type CommunityDetailsFormProps = {
  community: Community;
  owner: boolean;
  frozen: boolean;
  commands: Pick<ManageCommands, "edit">;
  /** A save went through: the page flashes the text and reloads the community. */
  onSaved: (text: string) => void;
  onClose?: () => void;
};

/** The community's details; only what changed is sent, and only the owner's fields by the owner. */
export function CommunityDetailsForm({ community, owner, frozen, commands, onSaved, onClose }: CommunityDetailsFormProps) {
  useLanguage();
  const start = useMemo(() => detailsFrom(community), [community]);
  const [values, setValues] = useState<DetailsValues>(start);
  const [tried, setTried] = useState(false);
  const [saving, setSaving] = useState(false);
  const [serverField, setServerField] = useState<{ field: string; text: string } | null>(null);
  const [note, setNote] = useState<{ text: string; danger?: boolean } | null>(null);
  useEffect(() => {
    setValues(start);
    setTried(false);
    setServerField(null);
  }, [start]);

  const change = detailsChange(start, values, owner);
  const changed = Object.keys(change).length > 0;
  const problems = detailsProblems(values);
  const set = <K extends DetailsField>(key: K, value: DetailsValues[K]) => {
    setValues((current) => ({ ...current, [key]: value }));
    setNote(null);
  };
  const errorOf = (field: DetailsField) => (serverField?.field === field ? serverField.text : tried ? problems[field] : undefined);

  const save = async () => {
    setTried(true);
    if (Object.keys(problems).length > 0) return;
    setSaving(true);
    setServerField(null);
    try {
      await commands.edit(community.id, change);
      const text = bilingual("Changes saved.", "Değişiklikler kaydedildi.");
      setNote({ text });
      onSaved(text);
    } catch (failure) {
      const error = toSiteError(failure);
      const field = fieldName(error.field);
      const text = manageErrorText(error, "edit");
      if (field && ["name", "about", "rules", "agents"].includes(field)) setServerField({ field, text });
      else setNote({ text, danger: true });
    } finally {
      setSaving(false);
    }
  };

  const notice = owner ? visibilityNotice(start.visibility, values.visibility) : null;
  const currentVisibility = VISIBILITIES.find((entry) => entry.key === values.visibility);
  const freeAgents = KNOWN_AGENTS.filter((agent) => !values.agents.includes(agent.id));
  const agentName = (id: string) => KNOWN_AGENTS.find((agent) => agent.id === id)?.name ?? id;
  const categories = [...DRAFT_CATEGORIES].sort((a, b) => pick(a.label).localeCompare(pick(b.label)));
  const fieldError = (field: DetailsField) => {
    const text = errorOf(field);
    return text ? <span className="manage-field-error">{text}</span> : null;
  };

  return (
    <form
      className="manage-details"
      onSubmit={(event) => {
        event.preventDefault();
        void save();
      }}
    >
      <label>
        {bilingual("Name", "Ad")}
        <input className="ui-input" value={values.name} maxLength={80} readOnly={!owner || frozen} onChange={(event) => set("name", event.target.value)} />
        <span className="manage-hint">{owner ? `${utf16Length(values.name)} / 60` : bilingual("Only the owner can change the name.", "Adı yalnız sahip değiştirebilir.")}</span>
        {fieldError("name")}
      </label>
      <label>
        {bilingual("Address", "Adres")}
        <input className="ui-input" value={`${SITE_HOST}/c/${community.slug ?? ""}`} readOnly />
        <span className="manage-hint">{bilingual("The address cannot be changed.", "Adres değiştirilemez.")}</span>
      </label>
      <label>
        {bilingual("About", "Hakkında")}
        <textarea className="ui-input" rows={3} value={values.about} readOnly={frozen} onChange={(event) => set("about", event.target.value)} />
        <span className="manage-hint">{utf16Length(values.about)} / 500</span>
        {fieldError("about")}
      </label>
      <label>
        {bilingual("Field", "Alan")}
        <select className="ui-input" value={values.category} disabled={frozen} onChange={(event) => set("category", event.target.value)}>
          <option value="">{bilingual("No field", "Alan yok")}</option>
          {categories.map((category) => (
            <option key={category.slug} value={category.slug}>
              {pick(category.label)}
            </option>
          ))}
        </select>
        {fieldError("category")}
      </label>
      <fieldset>
        <legend>{bilingual("Agents, at most 6", "Ajanlar, en fazla 6")}</legend>
        {values.agents.length === 0 ? <p className="manage-hint">{bilingual("No agents picked.", "Ajan seçilmedi.")}</p> : null}
        <ul className="manage-chips">
          {values.agents.map((agent) => (
            <li key={agent}>
              {agentName(agent)}
              <button
                type="button"
                disabled={frozen}
                aria-label={bilingual(`Remove ${agentName(agent)}`, `${agentName(agent)} kaldır`)}
                onClick={() => set("agents", values.agents.filter((id) => id !== agent))}
              >
                ×
              </button>
            </li>
          ))}
        </ul>
        {values.agents.length >= 6 ? (
          <p className="manage-hint">{bilingual("6 agents is the most. Remove one to add another.", "En fazla 6 ajan. Başka birini eklemek için birini kaldır.")}</p>
        ) : (
          <select
            className="ui-input"
            aria-label={bilingual("Add an agent", "Ajan ekle")}
            value=""
            disabled={frozen}
            onChange={(event) => event.target.value && set("agents", [...values.agents, event.target.value])}
          >
            <option value="">{bilingual("Add an agent", "Ajan ekle")}</option>
            {freeAgents.map((agent) => (
              <option key={agent.id} value={agent.id}>
                {agent.name}
              </option>
            ))}
          </select>
        )}
        {fieldError("agents")}
      </fieldset>
      <fieldset>
        <legend>{bilingual("Who can see and join", "Kim görebilir ve katılabilir")}</legend>
        {owner ? (
          VISIBILITIES.map((entry) => (
            <label key={entry.key} className="manage-radio">
              <input type="radio" name={`visibility-${community.id}`} checked={values.visibility === entry.key} disabled={frozen} onChange={() => set("visibility", entry.key)} />
              {pick(entry.label)} <span className="manage-hint">{pick(entry.help)}</span>
            </label>
          ))
        ) : (
          <p>
            {currentVisibility ? pick(currentVisibility.label) : values.visibility}{" "}
            <span className="manage-hint">{bilingual("Only the owner can change visibility.", "Görünürlüğü yalnız sahip değiştirir.")}</span>
          </p>
        )}
        {notice ? <p className="manage-notice">{notice}</p> : null}
      </fieldset>
      {owner ? (
        <label>
          {bilingual("Slow mode", "Yavaş mod")}
          <select className="ui-input" value={values.slow} disabled={frozen} onChange={(event) => set("slow", Number(event.target.value))}>
            {Object.entries(SLOW_LABELS).map(([seconds, label]) => (
              <option key={seconds} value={seconds}>
                {pick(label)}
              </option>
            ))}
          </select>
          <span className="manage-hint">
            {bilingual(
              "In the chat everyone waits this long between two messages. Moderators with the chat permission do not wait.",
              "Sohbette herkes iki mesaj arasında bu kadar bekler. Sohbet izni olan moderatörler beklemez.",
            )}
          </span>
        </label>
      ) : null}
      <label>
        {bilingual("Rules (optional)", "Kurallar (isteğe bağlı)")}
        <textarea className="ui-input" rows={5} value={values.rules} readOnly={frozen} onChange={(event) => set("rules", event.target.value)} />
        <span className="manage-hint">{utf16Length(values.rules)} / 2000</span>
        {fieldError("rules")}
      </label>
      <div className="manage-actions">
        <Button type="submit" variant="primary" disabled={frozen || !changed || saving} loading={saving}>
          {bilingual("Save changes", "Değişiklikleri kaydet")}
        </Button>
        {changed && !saving ? (
          <Button variant="ghost" onClick={() => setValues(start)}>
            {bilingual("Undo changes", "Değişiklikleri geri al")}
          </Button>
        ) : null}
        {onClose ? <Button onClick={onClose}>{bilingual("Close", "Kapat")}</Button> : null}
      </div>
      {note ? (
        <p className={note.danger ? "manage-error" : "manage-note"} role="status">
          {note.text}
        </p>
      ) : null}
    </form>
  );
}
