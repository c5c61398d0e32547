import { useCallback, useEffect, useState } from "react";
import { bilingual, useLanguage } from "../i18n/language";
import { countLabel, formatDateTime, formatFixed } from "../i18n/format";
import { agentName } from "../desktop/agents";
import { EMPTY_REPORT_SETUP, EMPTY_REPORT_SUMMARY, type MeasurementStatus, type ReportSetup, type ReportSummary } from "../desktop/commands";
import { backendFailure } from "../i18n/backendTexts";
import { useServices } from "../services";
import { SITE_HOST } from "../config/site";
import { AgentSprite } from "../pixel/AgentSprite";
import { figureFor } from "../pixel/sprites";
import { Badge } from "../ui/labels";
import { Button } from "../ui/Button";
import { Dialog } from "../ui/Dialog";
import { useAgentHealth } from "./healthStore";
import { earlyMeasurement, measurementStoreFor, useMeasurementStatus } from "./measurement";
import { earlyReportSetup, earlyReportSummary } from "./firstLoads";
import { agentErrors, agentStateBadge, agentStateLine, issueCount, REPORT_SKILL_TEXT, shortPath, skillKey } from "./reportTexts";
import { ErrorBox, Group, Row, SectionHead, Switch } from "./rows";
import { VoteButtons } from "./VoteButtons";

export const SUMMARY_MS = 60_000;
export const SYNC_MS = 600_000;
export const DELETION_POLL_MS = 15_000;
export const TASKS_MS = 60_000;

type SkillRow = { key: string; reports: number; success: number | null; rating: number | null; tokens: number | null };
type ListedReport = { agent: string; at: unknown; skills: string[] };

function readListed(answer: unknown): ListedReport[] {
  if (!Array.isArray(answer)) return [];
  return answer.map((entry) => {
    const report = (entry && typeof entry === "object" && "report" in entry ? (entry as { report: unknown }).report : entry) as Record<string, unknown>;
    const agent = report?.agent as Record<string, unknown> | string | undefined;
    const skills = Array.isArray(report?.skills) ? report.skills : [];
    return {
      agent: typeof agent === "string" ? agent : typeof agent?.name === "string" ? agent.name : "",
      at: report?.at,
      skills: skills.map((skill) => (typeof skill === "string" ? skill : String((skill as Record<string, unknown>)?.id ?? ""))).filter(Boolean),
    };
  });
}

function dateOf(at: unknown): string {
  const time = typeof at === "number" ? at : typeof at === "string" ? Date.parse(at) : NaN;
  return Number.isFinite(time) ? formatDateTime(new Date(time)) : "—";
}

const dash = (value: number | null | undefined, show: (value: number) => string) => (typeof value === "number" ? show(value) : "—");

export function ReportsSection({ onChanged }: { onChanged?: () => void }) {
  useLanguage();
  const { desktop, commands } = useServices();
  const inHost = desktop.inHost;
  const health = useAgentHealth(commands);
  const [summary, setSummary] = useState<ReportSummary>(EMPTY_REPORT_SUMMARY);
  const [setup, setSetup] = useState<ReportSetup>(EMPTY_REPORT_SETUP);
  const [summaryError, setSummaryError] = useState<string | null>(null);
  const [busy, setBusy] = useState<string | null>(null);
  const [message, setMessage] = useState<{ text: string; error: boolean } | null>(null);

  const showSummary = useCallback((answer: ReportSummary) => setSummary({ ...EMPTY_REPORT_SUMMARY, ...answer }), []);
  const readSummary = useCallback(() => commands.reportsSummary().then(showSummary), [commands, showSummary]);
  const readSetup = useCallback(() => commands.reportSetup().then(setSetup), [commands]);

  useEffect(() => {
    // The first reads may have left when Settings was chosen.
    earlyReportSummary
      .take(commands)
      .then(showSummary)
      .catch((failure: unknown) => setSummaryError(String(failure)));
    earlyReportSetup
      .take(commands)
      .then(setSetup)
      .catch(() => undefined);
    const timer = window.setInterval(() => readSummary().catch(() => undefined), SUMMARY_MS);
    return () => window.clearInterval(timer);
  }, [commands, showSummary, readSummary]);

  const sharing = inHost && summary.uploadEnabled;
  useEffect(() => {
    if (!sharing) return;
    const timer = window.setInterval(() => {
      commands
        .reportsSync()
        .then(() => readSummary())
        .catch(() => undefined);
    }, SYNC_MS);
    return () => window.clearInterval(timer);
  }, [sharing, commands, readSummary]);

  const run = async (key: string, work: () => Promise<string>) => {
    if (busy) return;
    setBusy(key);
    setMessage(null);
    try {
      const text = await work();
      await Promise.allSettled([health.store.read(), readSummary(), readSetup()]);
      setMessage({ text, error: false });
      onChanged?.();
    } catch (failure) {
      setMessage({ text: backendFailure(failure), error: true });
    } finally {
      setBusy(null);
    }
  };

  const detected = (health.snapshot.health ?? []).filter((agent) => agent.detected);
  const totalIssues = detected.reduce((sum, agent) => sum + issueCount(agent), 0);

  const setCollect = (enabled: boolean) =>
    run("collect", async () => {
      const answer = await commands.setReportCollect(enabled);
      setSetup(answer);
      const errors = agentErrors(answer);
      if (errors.length > 0) throw errors.join("\n");
      return enabled
        ? bilingual("Task reports are on. Start a new agent session to load the skill.", "Görev raporları açık. Skill’in yüklenmesi için ajanda yeni bir oturum aç.")
        : bilingual("Task reports are off. The report skill was removed.", "Görev raporları kapalı. Rapor skill’i kaldırıldı.");
    });

  const setAgent = (agentId: string, name: string, enabled: boolean) =>
    run(`agent:${agentId}`, async () => {
      const answer = await commands.setReportAgent(agentId, enabled);
      setSetup(answer);
      const errors = agentErrors(answer, agentId);
      if (errors.length > 0) throw errors[0];
      return enabled ? bilingual(`Reports from ${name} are on.`, `${name} raporları açık.`) : bilingual(`Reports from ${name} are off.`, `${name} raporları kapalı.`);
    });

  const skills = (summary.skills as SkillRow[]).slice(0, 8);
  const lastSync = summary.lastSync;

  return (
    <section id="settings-reports" className="settings-section" aria-labelledby="settings-reports-title">
      <SectionHead
        id="settings-reports-title"
        title={bilingual("Reports", "Raporlar")}
        description={bilingual(
          "QUV checks every install it made. With task reports on, each agent writes one short line when it finishes a task, so you can see which skills really help.",
          "QUV yaptığı her kurulumu denetler. Görev raporları açıkken her ajan bir görevi bitirince kısa bir satır yazar; hangi skill’lerin gerçekten işe yaradığını görürsün.",
        )}
        actions={
          inHost ? (
            <Button size="sm" loading={busy === "refresh"} disabled={busy !== null} onClick={() => void run("refresh", async () => bilingual("Checked again.", "Tekrar kontrol edildi."))}>
              {bilingual("Check again", "Tekrar kontrol et")}
            </Button>
          ) : null
        }
      />
      {message?.error ? <ErrorBox title={bilingual("That did not work.", "Bu işlem tamamlanamadı.")} detail={message.text} /> : null}
      {message && !message.error ? (
        <p className="settings-success" role="status">
          {message.text}
        </p>
      ) : null}
      {summaryError && !message ? <ErrorBox title={summaryError} /> : null}
      {health.snapshot.error && !message && !summaryError ? <ErrorBox title={bilingual("Agent health could not be read.", "Ajan sağlığı okunamadı.")} detail={health.snapshot.error} /> : null}

      <Group
        title={
          <>
            {bilingual("Health", "Sağlık")}
            {detected.length > 0 ? (
              totalIssues > 0 ? (
                <Badge tone="warning">{countLabel(totalIssues, ["issue", "issues"], "sorun")}</Badge>
              ) : (
                <Badge tone="success">{bilingual("All good", "Sorun yok")}</Badge>
              )
            ) : null}
          </>
        }
      >
        {detected.length === 0 ? (
          <Row label={inHost && health.snapshot.loading && health.snapshot.health === null ? bilingual("Checking agents…", "Ajanlar denetleniyor…") : bilingual("No agents to check yet.", "Henüz denetlenecek ajan yok.")} />
        ) : (
          detected.map((agent) => {
            const issues = issueCount(agent);
            const installs = agent.records.length;
            return (
              <div key={agent.id} className="settings-row settings-health-agent" data-agent={agent.id}>
                <AgentSprite id={figureFor(agent.id)} className="settings-agent-art" />
                <div className="settings-row-text">
                  <div className="settings-row-label">{agent.name}</div>
                  <div className="settings-row-help">
                    {countLabel(installs, ["QUV install", "QUV installs"], "QUV kurulumu")} · {countLabel(agent.mcpServers, ["MCP server", "MCP servers"], "MCP sunucusu")}
                    {agent.configStatus === "invalid" ? <span className="settings-danger"> · {bilingual("config unreadable", "ayar okunamıyor")}</span> : null}
                    {agent.skillsDirWritable === false ? <span> · {bilingual("skills folder is read-only", "skill klasörü salt okunur")}</span> : null}
                  </div>
                  {agent.records
                    .filter((record) => record.status !== "ok")
                    .map((record) => (
                      <div key={record.id} className="settings-health-record">
                        <span>{record.name}</span>
                        <Badge tone={record.status === "missing" ? "danger" : "warning"}>
                          {record.status === "missing" ? bilingual("Missing", "Eksik") : record.status === "modified" ? bilingual("Modified", "Değişmiş") : bilingual("Unreadable", "Okunamıyor")}
                        </Badge>
                        <span className="settings-path">{record.detail || record.path}</span>
                        {record.repairable ? (
                          <Button
                            size="sm"
                            aria-label={bilingual(`Repair ${record.name} in ${agent.name}`, `${agent.name} içindeki ${record.name} kaydını onar`)}
                            loading={busy === `repair:${record.id}`}
                            disabled={busy !== null}
                            onClick={() =>
                              void run(`repair:${record.id}`, async () => {
                                const answer = (await commands.repairInstall(record.id)) as { verified?: boolean } | null;
                                const text = bilingual(`${record.name} repaired.`, `${record.name} onarıldı.`);
                                return answer?.verified === false ? `${text} ${bilingual("Source not verified with GitHub.", "Kaynak GitHub ile doğrulanamadı.")}` : text;
                              })
                            }
                          >
                            {bilingual("Repair", "Onar")}
                          </Button>
                        ) : (
                          <span className="settings-row-help">{bilingual("Reinstall from Browse", "Göz at’tan yeniden kur")}</span>
                        )}
                      </div>
                    ))}
                </div>
                <Badge tone={issues > 0 ? "warning" : "success"}>{issues > 0 ? countLabel(issues, ["issue", "issues"], "sorun") : bilingual("OK", "Sağlam")}</Badge>
              </div>
            );
          })
        )}
      </Group>

      <Group title={bilingual("Task reports", "Görev raporları")}>
        <Row
          label={bilingual("Collect task reports", "Görev raporlarını topla")}
          labelId="settings-collect-label"
          help={`${REPORT_SKILL_TEXT()}${inHost && setup.collect === null ? bilingual(" Not set up yet: nothing is added to your agents until you turn this on.", " Henüz kurulmadı: bunu açana kadar ajanlarına hiçbir şey eklenmez.") : ""}`}
          control={<Switch checked={setup.collect === true} labelledBy="settings-collect-label" disabled={!inHost || (busy !== null && busy !== "collect")} busy={busy === "collect"} onChange={(next) => void setCollect(next)} />}
        />
        {setup.agents.map((agent) => {
          const badge = agentStateBadge(agent);
          return (
            <Row
              key={agent.agentId}
              label={
                <>
                  <AgentSprite id={figureFor(agent.agentId)} className="settings-agent-art" /> {agent.name} <Badge tone={badge.tone}>{badge.text}</Badge>
                </>
              }
              help={
                <>
                  {agentStateLine(setup, agent)}
                  {agent.error ? <span className="settings-danger"> · {agent.error}</span> : null}
                  {agent.path && (agent.enabled || agent.state === "foreign") ? <code className="settings-path"> {shortPath(agent.path)}</code> : null}
                </>
              }
              control={
                <Switch
                  checked={agent.enabled}
                  label={bilingual(`Reports from ${agent.name}`, `${agent.name} raporları`)}
                  disabled={!inHost || setup.collect !== true || agent.state === "foreign" || (busy !== null && busy !== `agent:${agent.agentId}`)}
                  busy={busy === `agent:${agent.agentId}`}
                  onChange={(next) => void setAgent(agent.agentId, agent.name, next)}
                />
              }
            />
          );
        })}
      </Group>

      <Group title={bilingual("Local reports", "Yerel raporlar")}>
        <div className="settings-stats">
          <Row label={bilingual("Reports", "Raporlar")}>{inHost ? summary.total : "—"}</Row>
          <Row label={bilingual("Success", "Başarı")}>{dash(summary.overall.success, (value) => `${Math.round(value)}%`)}</Row>
          <Row label={bilingual("Average rating", "Ortalama puan")}>{dash(summary.overall.rating, (value) => `${formatFixed(value, 1)} / 5`)}</Row>
          <Row label={bilingual("Average tokens", "Ortalama token")}>{dash(summary.overall.tokens, (value) => formatFixed(value, 0))}</Row>
        </div>
        {skills.length === 0 ? (
          <Row label={bilingual("No reports yet. They appear after an agent with the report skill finishes a task.", "Henüz rapor yok. Rapor skill’i olan bir ajan bir görevi bitirince görünür.")} />
        ) : (
          <table className="settings-table" aria-label={bilingual("Effectiveness per skill", "Skill başına etki")}>
            <thead>
              <tr>
                <th scope="col">Skill</th>
                <th scope="col">{bilingual("Reports", "Raporlar")}</th>
                <th scope="col">{bilingual("Success", "Başarı")}</th>
                <th scope="col">{bilingual("Rating", "Puan")}</th>
                <th scope="col">Tokens</th>
              </tr>
            </thead>
            <tbody>
              {skills.map((skill) => (
                <tr key={skill.key}>
                  <td>{skillKey(skill.key)}</td>
                  <td>{skill.reports}</td>
                  <td>
                    <span className="settings-meter" aria-hidden="true">
                      <span style={{ width: `${Math.max(0, Math.min(100, skill.success ?? 0))}%` }} />
                    </span>{" "}
                    {dash(skill.success, (value) => `${Math.round(value)}%`)}
                  </td>
                  <td>{dash(skill.rating, (value) => formatFixed(value, 1))}</td>
                  <td>{dash(skill.tokens, (value) => formatFixed(value, 0))}</td>
                </tr>
              ))}
            </tbody>
          </table>
        )}
      </Group>

      <Group title={bilingual("Sharing", "Paylaşım")}>
        <Row
          label={bilingual(`Share anonymous reports with ${SITE_HOST}`, `Anonim raporları ${SITE_HOST} ile paylaş`)}
          labelId="settings-upload-label"
          help={bilingual(
            `Off by default. When on, only counts and ratings go to ${SITE_HOST}/benchmarkresults: outcome, rating, token and turn counts, plus the agent, model and skill names. Prompts, code, file paths and agent output are never sent.`,
            `Varsayılan olarak kapalı. Açıkken ${SITE_HOST}/benchmarkresults adresine yalnızca sayılar ve puanlar gider: sonuç, puan, token ve tur sayıları, ayrıca ajan, model ve skill adları. İstemler, kod, dosya yolları ve ajan çıktısı asla gönderilmez.`,
          )}
          control={
            <Switch
              checked={summary.uploadEnabled}
              labelledBy="settings-upload-label"
              disabled={!inHost || (busy !== null && busy !== "upload")}
              busy={busy === "upload"}
              onChange={(next) =>
                void run("upload", async () => {
                  await commands.setReportUpload(next);
                  return next ? bilingual("Sharing is on. Reports are sent every ten minutes.", "Paylaşım açık. Raporlar on dakikada bir gönderilir.") : bilingual("Sharing is off.", "Paylaşım kapalı.");
                })
              }
            />
          }
        />
        <Row
          label={bilingual("Outbox", "Giden kutusu")}
          help={
            <>
              {bilingual(`${summary.pending} waiting · ${summary.sent} sent`, `${summary.pending} bekliyor · ${summary.sent} gönderildi`)}
              {summary.local > 0 ? bilingual(` · ${summary.local} kept on this computer`, ` · ${summary.local} bu bilgisayarda tutuluyor`) : ""}
              {lastSync ? bilingual(` · last attempt ${dateOf(lastSync.at)}`, ` · son deneme ${dateOf(lastSync.at)}`) : ""}
              {lastSync?.error ? <span className="settings-danger"> · {lastSync.error}</span> : null}
            </>
          }
          control={
            <Button
              size="sm"
              loading={busy === "sync"}
              disabled={!inHost || !summary.uploadEnabled || summary.pending === 0 || busy !== null}
              onClick={() =>
                void run("sync", async () => {
                  const answer = (await commands.reportsSync()) as { error?: string | null; sent?: number } | null;
                  if (answer?.error) return bilingual(`Not sent yet: ${answer.error}`, `Henüz gönderilemedi: ${answer.error}`);
                  const sent = answer?.sent ?? 0;
                  return bilingual(`${countLabel(sent, ["report", "reports"], "rapor")} sent.`, `${sent} rapor gönderildi.`);
                })
              }
            >
              {bilingual("Send now", "Şimdi gönder")}
            </Button>
          }
        />
        {summary.inbox ? <Row label={bilingual("Report inbox", "Rapor gelen kutusu")} help={<code>{summary.inbox}</code>} /> : null}
      </Group>

      {inHost ? <Measurement onReload={() => Promise.allSettled([health.store.read(), readSummary(), readSetup()]).then(() => onChanged?.())} actionBusy={busy !== null} /> : null}
    </section>
  );
}

function Measurement({ onReload, actionBusy }: { onReload: () => Promise<void>; actionBusy: boolean }) {
  useLanguage();
  const { commands } = useServices();
  const store = measurementStoreFor(commands);
  const status = useMeasurementStatus(store);
  const [readFailed, setReadFailed] = useState(false);
  const [changing, setChanging] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const [confirm, setConfirm] = useState(false);
  const [line, setLine] = useState<{ text: string; error: boolean } | null>(null);
  const [recent, setRecent] = useState<ListedReport[]>([]);

  const follow = useCallback((reading: Promise<MeasurementStatus>) => {
    setReadFailed(false);
    reading.catch(() => setReadFailed(true));
  }, []);
  // The first read may have left when Settings was chosen; a retry asks again.
  useEffect(() => follow(earlyMeasurement.take(store)), [follow, store]);

  const pending = status?.deletionPending === true;
  useEffect(() => {
    if (!pending) return;
    const timer = window.setInterval(() => void store.read().catch(() => undefined), DELETION_POLL_MS);
    return () => window.clearInterval(timer);
  }, [pending, store]);

  const enabled = status?.enabled === true;
  useEffect(() => {
    if (!enabled) return;
    const list = () =>
      commands
        .reportsList(20)
        .then((answer) => setRecent(readListed(answer)))
        .catch(() => undefined);
    list();
    const timer = window.setInterval(list, TASKS_MS);
    return () => window.clearInterval(timer);
  }, [enabled, commands]);

  const change = async (next: boolean) => {
    setChanging(true);
    setLine(null);
    try {
      await store.setEnabled(next);
      await onReload();
    } catch {
      setLine({ text: bilingual("Could not change measurement. Try again.", "Ölçüm ayarı değiştirilemedi. Tekrar dene."), error: true });
    } finally {
      setChanging(false);
    }
  };

  const forget = async () => {
    setDeleting(true);
    setLine(null);
    try {
      const answer = await store.forget();
      setConfirm(false);
      if (!answer.deletionPending) setLine({ text: bilingual("Measurement data deleted.", "Ölçüm verileri silindi."), error: false });
      await onReload();
    } catch {
      setConfirm(false);
      setLine({ text: bilingual("Could not delete measurement data. Try again.", "Ölçüm verileri silinemedi. Tekrar dene."), error: true });
    } finally {
      setDeleting(false);
    }
  };

  const withSkills = recent.filter((report) => report.skills.length > 0).slice(0, 5);

  return (
    <>
      <Group title={bilingual("Tool usage measurement", "Araç kullanım ölçümü")}>
        <Row
          label={bilingual(`Share tool usage with ${SITE_HOST}`, `Araç kullanımını ${SITE_HOST} ile paylaş`)}
          labelId="settings-measurement-label"
          help={bilingual(
            "Off by default. Shares catalog tool IDs, installs and removals in your agents, votes and task counts. Prompts, code, file paths and agent replies stay on this device.",
            "Varsayılan olarak kapalı. Katalog araç kimliklerini, ajanlarındaki kurulum ve kaldırmaları, oyları ve görev sayılarını paylaşır. İstemler, kod, dosya yolları ve ajan yanıtları bu cihazda kalır.",
          )}
          control={
            readFailed && !status ? (
              <Button size="sm" onClick={() => follow(store.read())}>
                {bilingual("Try again", "Tekrar dene")}
              </Button>
            ) : (
              <Switch checked={enabled} labelledBy="settings-measurement-label" disabled={!status || pending || deleting || actionBusy} busy={changing} onChange={(next) => void change(next)} />
            )
          }
        >
          {line ? (
            <p className={line.error ? "settings-danger" : "settings-success"} role={line.error ? "alert" : "status"}>
              {line.text}
            </p>
          ) : null}
        </Row>
        {status && (status.registered || pending || enabled) ? (
          <Row
            label={bilingual("Delete this installation’s data", "Bu kurulumun verilerini sil")}
            help={
              pending
                ? bilingual("Deletion is queued. QUV will retry automatically.", "Silme sırada. QUV kendiliğinden yeniden dener.")
                : bilingual("Turns off measurement and removes records linked to this installation. Anonymous catalog totals remain.", "Ölçümü kapatır ve bu kuruluma bağlı kayıtları siler. Anonim katalog toplamları kalır.")
            }
            control={
              <Button size="sm" variant="danger" disabled={pending || changing || deleting || actionBusy} onClick={() => setConfirm(true)}>
                {bilingual("Delete data", "Verileri sil")}
              </Button>
            }
          />
        ) : null}
      </Group>
      {enabled && withSkills.length > 0 ? (
        <Group title={bilingual("Rate tools from recent tasks", "Son görevlerdeki araçları değerlendir")}>
          {withSkills.map((report, index) => (
            <Row key={index} label={`${agentName(report.agent)} · ${dateOf(report.at)}`}>
              {report.skills.map((skill) => (
                <div key={skill} className="settings-health-record">
                  <span>{skillKey(skill)}</span>
                  <VoteButtons toolId={skill} name={skillKey(skill)} agentId={report.agent} />
                </div>
              ))}
            </Row>
          ))}
        </Group>
      ) : null}
      <Dialog
        open={confirm}
        size="sm"
        dismissible={!deleting}
        onClose={() => {
          if (!deleting) setConfirm(false);
        }}
        title={bilingual("Delete measurement data?", "Ölçüm verileri silinsin mi?")}
        description={bilingual(
          `This removes usage records and any shared task reports for this installation from ${SITE_HOST}. Measurement and report sharing turn off.`,
          `Bu, bu kurulumun kullanım kayıtlarını ve paylaşılan görev raporlarını ${SITE_HOST} üzerinden siler. Ölçüm ve rapor paylaşımı kapanır.`,
        )}
        footer={
          <>
            <Button disabled={deleting} onClick={() => setConfirm(false)}>
              {bilingual("Cancel", "Vazgeç")}
            </Button>
            <Button variant="danger" loading={deleting} onClick={() => void forget()}>
              {bilingual("Delete data", "Verileri sil")}
            </Button>
          </>
        }
      />
    </>
  );
}
