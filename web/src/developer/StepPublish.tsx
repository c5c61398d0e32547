import { knownAgentName, KNOWN_AGENT_IDS } from "../desktop/agents";
import { countLabel, formatDayMonth } from "../i18n/format";
import { bilingual } from "../i18n/language";
import { GITHUB_HOST } from "../config/site";
import { Button } from "../ui/Button";
import { draftCategoryName } from "./categories";
import { draftFiles } from "./checks";
import { isPaid } from "./draft";
import { FieldProblems, type FieldProps } from "./fields";
import type { Problem } from "./problems";
import { byteSize, earningsPerSale, formatSize, LIMITS, parseRepo } from "./rules";

export function agentsText(agents: readonly string[], shown = 3): string {
  if (agents.length === 0) return "—";
  if (agents.length === KNOWN_AGENT_IDS.length) return bilingual("All agents", "Tüm ajanlar");
  const names = agents.map(knownAgentName);
  if (names.length > shown + 1) {
    const more = names.length - shown;
    return `${names.slice(0, shown).join(", ")} ${bilingual(`and ${more} more`, `ve ${more} tane daha`)}`;
  }
  return names.join(", ");
}

const PRICES = Array.from({ length: 10 }, (_, index) => (index + 1) * 10);

/** Step 3: how to share it, what goes out, what is left to fix. */
export function StepPublish({ draft, problems, onChange, advancedOpen, setAdvancedOpen, onFix, onExport }: FieldProps & { onFix: (problem: Problem) => void; onExport: () => void }) {
  const written = draft.source === "write";
  const paid = isPaid(draft);
  const files = draftFiles(draft);
  const size = files.reduce((sum, file) => sum + byteSize(file.content), 0);
  const repo = parseRepo(draft.repo);
  const repoField = (
    <div className="dev-field">
      <label htmlFor="dev-field-repo">{bilingual("Your public GitHub repository", "Herkese açık GitHub deponun bağlantısı")}</label>
      <input id="dev-field-repo" value={draft.repo} maxLength={300} placeholder={`https://${GITHUB_HOST}/owner/name`} onChange={(event) => onChange({ repo: event.target.value })} />
      <FieldProblems problems={problems} field="repo" />
      <Button size="sm" onClick={onExport}>
        {bilingual("Download your skill files", "Skill dosyalarını indir")}
      </Button>
      <small>
        {bilingual(
          "No repository yet? Download the files, add them to a new public repository on GitHub, then paste its link.",
          "Henüz depon yok mu? Dosyaları indir, GitHub’da yeni bir herkese açık depoya ekle, sonra bağlantısını yapıştır.",
        )}
      </small>
    </div>
  );
  return (
    <div className="dev-step-body">
      {written ? (
        <fieldset className="dev-field">
          <legend>{bilingual("How do you want to share it?", "Nasıl paylaşmak istersin?")}</legend>
          <label className="dev-choice">
            <input type="radio" name="dev-pricing" checked={!paid} onChange={() => onChange({ pricing: "free" })} />
            <span>
              {bilingual("Free", "Ücretsiz")}
              <small>{bilingual("Anyone can install it. Shared from a public GitHub repository.", "Herkes kurabilir. Herkese açık bir GitHub deposundan paylaşılır.")}</small>
            </span>
          </label>
          <label className="dev-choice">
            <input type="radio" name="dev-pricing" checked={paid} onChange={() => onChange({ pricing: "paid" })} />
            <span>
              {bilingual("Paid", "Ücretli")}
              <small>{bilingual("People unlock it with credits. Uploaded from here; needs a seller account.", "İnsanlar onu kredilerle açar. Buradan yüklenir; satıcı hesabı gerekir.")}</small>
            </span>
          </label>
        </fieldset>
      ) : null}
      {written && !paid ? repoField : null}
      {paid ? (
        <div className="dev-field">
          <label htmlFor="dev-field-price">{bilingual("Price", "Fiyat")}</label>
          <select id="dev-field-price" value={String(draft.price)} onChange={(event) => onChange({ price: Number(event.target.value) })}>
            {!PRICES.includes(draft.price) ? <option value={String(draft.price)}>{draft.price}</option> : null}
            {PRICES.map((price) => (
              <option key={price} value={String(price)}>
                {bilingual(`${price} credits`, `${price} kredi`)}
              </option>
            ))}
          </select>
          <small>{bilingual(`${LIMITS.priceMin} to ${LIMITS.priceMax} credits.`, `${LIMITS.priceMin} ile ${LIMITS.priceMax} kredi arası.`)}</small>
          <p className="dev-earn">
            {bilingual(`You earn about ${earningsPerSale(draft.price)} per sale`, `Satış başına yaklaşık ${earningsPerSale(draft.price)} kazanırsın`)}{" "}
            <em className="dev-tag">{bilingual("estimate", "tahmin")}</em>
          </p>
          <FieldProblems problems={problems} field="price" />
        </div>
      ) : null}
      <section className="dev-summary">
        <h3>{bilingual("What will be published", "Yayınlanacak olan")}</h3>
        <dl>
          <dt>{bilingual("Name", "Ad")}</dt>
          <dd>{draft.title.trim() || "—"}</dd>
          <dt>{bilingual("What it does", "Ne yapar")}</dt>
          <dd>{draft.summary.trim() || "—"}</dd>
          {written ? (
            <>
              <dt>{bilingual("Category", "Kategori")}</dt>
              <dd>{draftCategoryName(draft.category)}</dd>
            </>
          ) : null}
          <dt>{bilingual("Works with", "Çalıştığı ajanlar")}</dt>
          <dd>{agentsText(draft.agents)}</dd>
          {paid ? (
            <>
              <dt>{bilingual("Files", "Dosyalar")}</dt>
              <dd>
                {bilingual(
                  `SKILL.md and ${countLabel(files.length - 1, ["more file", "more files"], "dosya daha")}, ${formatSize(size)}`,
                  `SKILL.md ve ${countLabel(files.length - 1, ["more file", "more files"], "dosya daha")}, ${formatSize(size)}`,
                )}
              </dd>
            </>
          ) : (
            <>
              <dt>{bilingual("From", "Kaynak")}</dt>
              <dd>{repo ? `${GITHUB_HOST}/${repo}` : "—"}</dd>
            </>
          )}
          <dt>{bilingual("Price", "Fiyat")}</dt>
          <dd>{paid ? bilingual(`${draft.price} credits`, `${draft.price} kredi`) : bilingual("Free", "Ücretsiz")}</dd>
        </dl>
      </section>
      <section className="dev-problems" aria-live="polite">
        {problems.length === 0 ? (
          <p className="dev-ok">{bilingual("Ready to publish", "Yayınlamaya hazır")}</p>
        ) : (
          <>
            <h3>
              {problems.length === 1
                ? bilingual("One thing to fix before publishing", "Yayınlamadan önce düzeltilecek bir şey")
                : bilingual(`${countLabel(problems.length, ["thing", "things"], "şey")} to fix before publishing`, `Yayınlamadan önce düzeltilecek ${problems.length} şey`)}
            </h3>
            <ul>
              {problems.map((problem) => (
                <li key={problem.id}>
                  <span>{problem.message}</span>
                  <Button size="sm" id={`dev-fix-${problem.id}`} onClick={() => onFix(problem)}>
                    {bilingual("Fix", "Düzelt")}
                  </Button>
                </li>
              ))}
            </ul>
          </>
        )}
      </section>
      {!paid ? (
        <details className="dev-advanced" open={advancedOpen} onToggle={(event) => setAdvancedOpen((event.target as HTMLDetailsElement).open)}>
          <summary>{bilingual("Advanced", "Gelişmiş")}</summary>
          <div className="dev-field">
            <label htmlFor="dev-field-note">{bilingual("Note for the reviewers", "İnceleyenlere not")}</label>
            <textarea id="dev-field-note" rows={3} maxLength={LIMITS.noteMax} value={draft.note} onChange={(event) => onChange({ note: event.target.value })} />
            <span className="dev-counter">{`${draft.note.length}/${LIMITS.noteMax}`}</span>
            <FieldProblems problems={problems} field="note" />
            <small>
              {bilingual(
                "Anything that helps them test it. Without a note they see the name and description.",
                "Test etmelerine yardım edecek her şey. Not yoksa adı ve açıklamayı görürler.",
              )}
            </small>
          </div>
        </details>
      ) : null}
      {draft.submittedAt !== null ? (
        <p className="dev-sent-note">
          {draft.updatedAt > draft.submittedAt
            ? bilingual(
                "Changed since you sent it. Publish again to send the new version for review.",
                "Gönderdikten sonra değişti. Yeni hâlini incelemeye göndermek için yeniden yayınla.",
              )
            : bilingual(
                `You sent this on ${formatDayMonth(new Date(draft.submittedAt))}. Publishing again sends it for review again.`,
                `Bunu ${formatDayMonth(new Date(draft.submittedAt))} tarihinde gönderdin. Yeniden yayınlamak onu yeniden incelemeye gönderir.`,
              )}
        </p>
      ) : null}
    </div>
  );
}
