import { bilingual, useLanguage } from "../i18n/language";
import { countLabel, formatIsoDay, formatNumber } from "../i18n/format";
import type { ReportSummary } from "../desktop/commands";
import { AgentFigure } from "../pixel/AgentFigure";
import { Button } from "../ui/Button";
import { Skeleton } from "../ui/feedback";
import { Bars } from "./Marks";
import { oneDecimal, successText } from "./format";
import { rankEntries, skillName, SMALL_SAMPLE, type Entry, type FieldSummary } from "./model";
import { agentName } from "../desktop/agents";

const runs = (n: number) => countLabel(n, ["run", "runs"], "çalışma");
const desktops = (n: number) => countLabel(n, ["desktop", "desktops"], "masaüstü");
const FOOTNOTE = () => bilingual("* fewer than 10 runs: small sample.", "* 10’dan az çalışma: küçük örnek.");

function SkillTable({ skills, withDesktops }: { skills: Entry[]; withDesktops: boolean }) {
  return (
    <table className="bench-field-table">
      <thead>
        <tr>
          <th>Skill</th>
          <th>{bilingual("Success", "Başarı")}</th>
          <th>{bilingual("Rating", "Puan")}</th>
          <th>{bilingual("Runs (n)", "Çalışma (n)")}</th>
          {withDesktops ? <th>{bilingual("Desktops", "Masaüstü")}</th> : null}
        </tr>
      </thead>
      <tbody>
        {skills.map((skill) => (
          <tr key={skill.key}>
            <td>{skillName(skill.key)}</td>
            <td>{successText(skill.success)}</td>
            <td>{skill.rating === null ? "—" : oneDecimal(skill.rating)}</td>
            <td>
              {formatNumber(skill.reports)}
              {skill.small ? <span title={bilingual("Small sample: read with care", "Küçük örnek: dikkatle oku")}>*</span> : null}
            </td>
            {withDesktops ? <td>{skill.installs === null ? "—" : formatNumber(skill.installs)}</td> : null}
          </tr>
        ))}
      </tbody>
    </table>
  );
}

const agentBars = (agents: Entry[]) =>
  agents.map((agent) => ({
    key: agent.key,
    label: agentName(agent.key) || agent.key,
    value: agent.success,
    note: `n=${agent.reports}${agent.small ? bilingual(" · small sample", " · küçük örnek") : ""}`,
  }));

export function CommunityBlock({ summary, onRetry }: { summary: FieldSummary; onRetry: () => void }) {
  useLanguage();
  return (
    <div className="bench-card" data-block="community">
      <h3>{bilingual("All desktop users", "Tüm masaüstü kullanıcıları")}</h3>
      <p>{bilingual("Anonymous task reports sent by the QUV desktop app from every computer that shares them.", "Paylaşan her bilgisayardan QUV masaüstü uygulamasının gönderdiği anonim görev raporları.")}</p>
      {summary.state === "loading" ? <Skeleton shape="block" height={120} /> : null}
      {summary.state === "unavailable" ? (
        <div role="alert">
          <p>{bilingual("Community results are not available right now.", "Topluluk sonuçları şu an alınamıyor.")}</p>
          <Button size="sm" onClick={onRetry}>
            {bilingual("Try again", "Tekrar dene")}
          </Button>
        </div>
      ) : null}
      {summary.state === "empty" ? (
        <p>{bilingual(`No reports from desktop users in the last ${summary.windowDays} days yet.`, `Son ${summary.windowDays} günde masaüstü kullanıcılarından henüz rapor yok.`)}</p>
      ) : null}
      {summary.state === "thin" ? (
        <p>{bilingual("Not enough reports yet. Results appear after 20 runs from at least 3 desktops.", "Henüz yeterli rapor yok. Sonuçlar en az 3 masaüstünden 20 çalışmadan sonra görünür.")}</p>
      ) : null}
      {summary.state === "ready" ? (
        <>
          <p className="bench-field-line">
            {bilingual(`Last ${summary.windowDays} days`, `Son ${summary.windowDays} gün`)} · {runs(summary.totals.reports)} · {desktops(summary.totals.installs)}
            {summary.totals.success !== null ? bilingual(` · task success ${successText(summary.totals.success)}`, ` · görev başarısı ${successText(summary.totals.success)}`) : ""}
            {summary.totals.rating !== null ? bilingual(` · rating ${oneDecimal(summary.totals.rating)}/5`, ` · puan ${oneDecimal(summary.totals.rating)}/5`) : ""}
          </p>
          <h4>{bilingual("Success by agent", "Ajana göre başarı")}</h4>
          {summary.agents.length ? <Bars bars={agentBars(summary.agents)} max={100} percent /> : <p>{bilingual("No agent data in this window.", "Bu aralıkta ajan verisi yok.")}</p>}
          {summary.models.length ? (
            <table className="bench-field-table">
              <caption>{bilingual("Most used models", "En çok kullanılan modeller")}</caption>
              <thead>
                <tr>
                  <th>{bilingual("Model", "Model")}</th>
                  <th>{bilingual("Success", "Başarı")}</th>
                  <th>{bilingual("Runs (n)", "Çalışma (n)")}</th>
                </tr>
              </thead>
              <tbody>
                {summary.models.map((model) => (
                  <tr key={model.key}>
                    <td>{model.key}</td>
                    <td>{successText(model.success)}</td>
                    <td>{formatNumber(model.reports)}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          ) : null}
          <h4>{bilingual("Most effective skills", "En etkili skill’ler")}</h4>
          {summary.skills.length ? <SkillTable skills={summary.skills} withDesktops /> : <p>{bilingual("No skill has enough reports in this window.", "Bu aralıkta yeterli raporu olan skill yok.")}</p>}
          {summary.skills.some((skill) => skill.small) ? <p className="bench-note">{FOOTNOTE()}</p> : null}
          <details>
            <summary>{bilingual("Runs per day", "Günlük çalışma")}</summary>
            <table className="bench-field-table">
              <thead>
                <tr>
                  <th>{bilingual("Day", "Gün")}</th>
                  <th>{bilingual("Runs (n)", "Çalışma (n)")}</th>
                  <th>{bilingual("Success", "Başarı")}</th>
                </tr>
              </thead>
              <tbody>
                {[...summary.days].reverse().map((day) => (
                  <tr key={day.day}>
                    <td>{formatIsoDay(day.day)}</td>
                    <td>{formatNumber(day.reports)}</td>
                    <td>{day.success === null ? "—" : successText(day.success)}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          </details>
        </>
      ) : null}
    </div>
  );
}

type LocalEntry = { key: string; reports: number; success: number; rating: number | null; installs: null; tokens: null; small: boolean };

function localEntries(list: unknown[]): LocalEntry[] {
  return rankEntries(
    list
      .map((value) => (value && typeof value === "object" ? (value as Record<string, unknown>) : {}))
      .filter((entry) => typeof entry.key === "string" && typeof entry.reports === "number" && entry.reports > 0 && typeof entry.success === "number")
      .map((entry) => ({
        key: entry.key as string,
        reports: entry.reports as number,
        success: entry.success as number,
        rating: typeof entry.rating === "number" ? entry.rating : null,
        installs: null,
        tokens: null,
        small: (entry.reports as number) < SMALL_SAMPLE,
      })),
  );
}

export function LocalBlock({ summary, onSettings }: { summary: ReportSummary | null; onSettings: () => void }) {
  useLanguage();
  const overall = summary?.overall;
  const empty = !summary || !overall || overall.reports <= 0;
  const agents = summary ? localEntries(summary.agents) : [];
  const skills = summary ? localEntries(summary.skills).slice(0, 8) : [];
  return (
    <div className="bench-card" data-block="local">
      <h3>{bilingual("This desktop", "Bu masaüstü")}</h3>
      <p>{bilingual("Reports from the QUV report skill in your agents, kept on this computer.", "Ajanlarındaki QUV rapor skill’inden gelen, bu bilgisayarda tutulan raporlar.")}</p>
      {empty ? (
        <div className="bench-local-empty">
          <AgentFigure id="codex" scale={2} />
          <p>
            <strong>{bilingual("No field reports from this desktop yet", "Bu masaüstünden henüz saha raporu yok")}</strong>
          </p>
          <p>
            {bilingual(
              "Turn on the QUV report skill in Settings → Reports. Each task your agents finish adds an anonymous outcome here, and success rates appear with their sample sizes.",
              "Ayarlar → Raporlar’dan QUV rapor skill’ini aç. Ajanlarının bitirdiği her görev buraya anonim bir sonuç ekler; başarı oranları örnek sayılarıyla görünür.",
            )}
          </p>
          <Button size="sm" onClick={onSettings}>
            {bilingual("Open report settings", "Rapor ayarlarını aç")}
          </Button>
        </div>
      ) : (
        <>
          <p className="bench-field-line">
            {runs(overall!.reports)}
            {overall!.success !== null ? bilingual(` · task success ${successText(overall!.success)}`, ` · görev başarısı ${successText(overall!.success)}`) : ""}
            {overall!.rating !== null ? bilingual(` · rating ${oneDecimal(overall!.rating)}/5`, ` · puan ${oneDecimal(overall!.rating)}/5`) : ""}
          </p>
          <h4>{bilingual("Success by agent", "Ajana göre başarı")}</h4>
          {agents.length ? <Bars bars={agentBars(agents)} max={100} percent /> : <p>{bilingual("No agent data yet.", "Henüz ajan verisi yok.")}</p>}
          <h4>{bilingual("Most effective skills", "En etkili skill’ler")}</h4>
          {skills.length ? <SkillTable skills={skills} withDesktops={false} /> : <p>{bilingual("No skill data yet.", "Henüz skill verisi yok.")}</p>}
          {skills.some((skill) => skill.small) ? <p className="bench-note">{FOOTNOTE()}</p> : null}
        </>
      )}
    </div>
  );
}
