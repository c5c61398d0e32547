import { useRef, useState } from "react";
import { AGENT_GROUP_LABELS, KNOWN_AGENTS, KNOWN_AGENT_IDS, type AgentGroup } from "../desktop/agents";
import { bilingual, pick } from "../i18n/language";
import { DRAFT_CATEGORIES, MAIN_AGENTS } from "./categories";
import type { Draft } from "./draft";
import { FieldProblems, type FieldProps } from "./fields";
import { addTag, LIMITS, slugFromTitle, slugMessage } from "./rules";

const ALL = KNOWN_AGENT_IDS.length;

function AgentPicker({ draft, onChange }: { draft: Draft; onChange: (agents: string[]) => void }) {
  const remembered = useRef<string[]>([]);
  const [showAll, setShowAll] = useState(false);
  const all = draft.agents.length === ALL;
  const chosen = new Set(draft.agents);
  const shown = showAll ? KNOWN_AGENTS : KNOWN_AGENTS.filter((agent) => (MAIN_AGENTS as readonly string[]).includes(agent.id) || chosen.has(agent.id));
  const ordered = showAll ? shown : [...MAIN_AGENTS.map((id) => KNOWN_AGENTS.find((agent) => agent.id === id)!), ...shown.filter((agent) => !(MAIN_AGENTS as readonly string[]).includes(agent.id))];
  const toggle = (id: string) => onChange(chosen.has(id) ? draft.agents.filter((agent) => agent !== id) : [...draft.agents, id]);
  const box = (agent: { id: string; name: string }) => (
    <label key={agent.id} className="dev-agent">
      <input type="checkbox" checked={chosen.has(agent.id)} onChange={() => toggle(agent.id)} />
      {agent.name}
    </label>
  );
  return (
    <div className="dev-agents">
      <div role="radiogroup" aria-label={bilingual("Which agents is it for?", "Hangi ajanlar için?")} id="dev-field-agents" tabIndex={-1}>
        <label className="dev-choice">
          <input
            type="radio"
            name="dev-agents-mode"
            checked={all}
            onChange={() => {
              remembered.current = draft.agents;
              onChange([...KNOWN_AGENT_IDS]);
            }}
          />
          <span>
            {bilingual("All agents", "Tüm ajanlar")} <em className="dev-tag">{bilingual("recommended", "önerilen")}</em>
            <small>{bilingual("Skills are plain instructions, so most work everywhere.", "Skill’ler düz talimatlardır; çoğu her yerde çalışır.")}</small>
          </span>
        </label>
        <label className="dev-choice">
          <input
            type="radio"
            name="dev-agents-mode"
            checked={!all}
            onChange={() => {
              const back = remembered.current;
              onChange(back.length > 0 && back.length < ALL ? back : ["claude"]);
            }}
          />
          <span>
            {bilingual("Choose…", "Seç…")}
            <small>{bilingual("Only when it relies on one agent’s features.", "Yalnızca bir ajanın özelliklerine dayanıyorsa.")}</small>
          </span>
        </label>
      </div>
      {!all ? (
        <div className="dev-agent-list">
          {showAll
            ? (Object.keys(AGENT_GROUP_LABELS) as AgentGroup[]).map((group) => (
                <fieldset key={group}>
                  <legend>{pick(AGENT_GROUP_LABELS[group])}</legend>
                  {KNOWN_AGENTS.filter((agent) => agent.group === group).map(box)}
                </fieldset>
              ))
            : ordered.map(box)}
          <button type="button" className="dev-link" onClick={() => setShowAll((value) => !value)}>
            {showAll ? bilingual("Show fewer", "Daha az göster") : bilingual(`Show all ${ALL}`, `${ALL} ajanın hepsini göster`)}
          </button>
        </div>
      ) : null}
    </div>
  );
}

function TagInput({ tags, onChange }: { tags: string[]; onChange: (tags: string[]) => void }) {
  const [text, setText] = useState("");
  const full = tags.length >= LIMITS.tagsMax;
  const commit = (value: string) => {
    onChange(addTag(tags, value));
    setText("");
  };
  return (
    <div className="dev-tags">
      {tags.map((tag) => (
        <span key={tag} className="dev-tag-chip">
          {tag}
          <button type="button" aria-label={bilingual(`Remove tag ${tag}`, `${tag} etiketini kaldır`)} onClick={() => onChange(tags.filter((item) => item !== tag))}>
            ×
          </button>
        </span>
      ))}
      <input
        id="dev-field-tags"
        value={text}
        disabled={full}
        placeholder={bilingual("review, git", "inceleme, git")}
        onChange={(event) => {
          const value = event.target.value;
          if (!value.includes(",")) {
            setText(value);
            return;
          }
          const parts = value.split(",");
          let next = tags;
          for (const part of parts.slice(0, -1)) next = addTag(next, part);
          onChange(next);
          setText(parts[parts.length - 1]);
        }}
        onKeyDown={(event) => {
          if (event.key === "Enter" && text.trim()) {
            event.preventDefault();
            commit(text);
          } else if (event.key === "Backspace" && text === "" && tags.length > 0) onChange(tags.slice(0, -1));
        }}
        onBlur={() => {
          if (text.trim()) commit(text);
        }}
      />
    </div>
  );
}

/** Step 1: what the skill is called, what it does, where it belongs and which agents it is for. */
export function StepWhat({ draft, problems, onChange, onSubmitStep, advancedOpen, setAdvancedOpen }: FieldProps & { onSubmitStep: () => void }) {
  const written = draft.source === "write";
  const titleLength = draft.title.length;
  const summaryLength = draft.summary.length;
  const slugText = draft.slugEdited && draft.slug ? slugMessage(draft.slug) : null;
  return (
    <div className="dev-step-body">
      <div className="dev-field">
        <label htmlFor="dev-field-title">{bilingual("Name", "Ad")}</label>
        <input
          id="dev-field-title"
          value={draft.title}
          maxLength={200}
          placeholder={bilingual("e.g. Code review checklist", "ör. Kod inceleme listesi")}
          onChange={(event) => onChange({ title: event.target.value })}
        />
        {titleLength > 50 ? <span className="dev-counter">{`${titleLength}/${LIMITS.titleMax}`}</span> : null}
        <FieldProblems problems={problems} field="title" />
        <small>{bilingual("A short name people would search for.", "İnsanların arayacağı kısa bir ad.")}</small>
      </div>
      <div className="dev-field">
        <label htmlFor="dev-field-summary">{bilingual("What does it do?", "Ne yapar?")}</label>
        <textarea
          id="dev-field-summary"
          rows={2}
          value={draft.summary}
          maxLength={1000}
          placeholder={bilingual(
            "e.g. Reviews a pull request against a short checklist and reports what to fix.",
            "ör. Bir çekme isteğini kısa bir listeye göre inceler ve neyin düzeltileceğini bildirir.",
          )}
          onChange={(event) => onChange({ summary: event.target.value.replace(/\r?\n/g, " ") })}
          onKeyDown={(event) => {
            if (event.key === "Enter" && !event.shiftKey) {
              event.preventDefault();
              onSubmitStep();
            }
          }}
        />
        {summaryLength > 170 ? <span className="dev-counter">{`${summaryLength}/${LIMITS.summaryMax}`}</span> : null}
        <FieldProblems problems={problems} field="summary" />
        <small>{bilingual("One sentence. People see it on the skill’s card.", "Tek cümle. İnsanlar bunu skill’in kartında görür.")}</small>
      </div>
      {written ? (
        <div className="dev-field">
          <label htmlFor="dev-field-category">{bilingual("Category", "Kategori")}</label>
          <select id="dev-field-category" value={draft.category} onChange={(event) => onChange({ category: event.target.value })}>
            {DRAFT_CATEGORIES.map((category) => (
              <option key={category.slug} value={category.slug}>
                {pick(category.label)}
              </option>
            ))}
          </select>
          <FieldProblems problems={problems} field="category" />
          <small>{bilingual("Where people find it in the library.", "İnsanların onu kütüphanede bulacağı yer.")}</small>
        </div>
      ) : null}
      <div className="dev-field">
        <span className="dev-label">{bilingual("Which agents is it for?", "Hangi ajanlar için?")}</span>
        <AgentPicker draft={draft} onChange={(agents) => onChange({ agents })} />
        <FieldProblems problems={problems} field="agents" />
      </div>
      {written ? (
        <details className="dev-advanced" open={advancedOpen} onToggle={(event) => setAdvancedOpen((event.target as HTMLDetailsElement).open)}>
          <summary>{bilingual("Advanced", "Gelişmiş")}</summary>
          <div className="dev-field">
            <label htmlFor="dev-field-slug">{bilingual("Short name (slug)", "Kısa ad (slug)")}</label>
            <div className="dev-row">
              <input
                id="dev-field-slug"
                value={draft.slug}
                maxLength={50}
                onChange={(event) => onChange({ slug: event.target.value.toLocaleLowerCase("tr").replace(/\s/g, "-").slice(0, 50), slugEdited: true })}
              />
              <button type="button" className="dev-link" onClick={() => onChange({ slug: slugFromTitle(draft.title), slugEdited: false })}>
                {bilingual("From name", "Addan")}
              </button>
            </div>
            {slugText ? <span className="dev-error">{slugText}</span> : null}
            <FieldProblems problems={problems} field="slug" />
            <small>
              {bilingual(
                `Made from the name. Used in the SKILL.md file and the web address. Lowercase letters, numbers and dashes, up to ${LIMITS.slugMax}.`,
                `Addan oluşturulur. SKILL.md dosyasında ve web adresinde kullanılır. Küçük harf, rakam ve tire; en fazla ${LIMITS.slugMax}.`,
              )}
            </small>
          </div>
          <div className="dev-field">
            <label htmlFor="dev-field-tags">{bilingual("Tags", "Etiketler")}</label>
            <TagInput tags={draft.tags} onChange={(tags) => onChange({ tags })} />
            <FieldProblems problems={problems} field="tags" />
            <small>
              {bilingual(
                `Up to ${LIMITS.tagsMax}. Press Enter or a comma after each. Kept in the SKILL.md file.`,
                `En fazla ${LIMITS.tagsMax}. Her birinden sonra Enter ya da virgül. SKILL.md dosyasında tutulur.`,
              )}
            </small>
          </div>
        </details>
      ) : null}
    </div>
  );
}

