import { useEffect, useRef, useState } from "react";
import { Check } from "lucide-react";
import type { Agent, CatalogItem, Overview } from "../bridge/types";
import { agentName } from "../desktop/agents";
import { bilingual, useLanguage } from "../i18n/language";
import { countLabel } from "../i18n/format";
import { itemDescription } from "../lib/itemDescription";
import { useServices } from "../services";
import { SITE_HOST } from "../config/site";
import { REPORT_SKILL_TEXT, shortPath } from "../settings/reportTexts";
import { ToolAvatar } from "../collections/StoryParts";
import { AgentSprite } from "../pixel/AgentSprite";
import { Button } from "../ui/Button";
import { Skeleton } from "../ui/feedback";
import { DEFAULT_QUERY } from "../navigation/views";
import { RadioGroup } from "./RadioGroup";
import { backendText } from "../i18n/backendTexts";

type Props = {
  overview: Overview;
  inHost: boolean;
  scanning: boolean;
  onScan: () => void;
  /** Saves the default install destination. */
  onSaveDestination: (target: string) => Promise<unknown>;
  /** Finishes or skips the guide, with the starter skills to queue. */
  onDone: (items?: CatalogItem[]) => void;
};

const STEPS = [
  () => bilingual("Detect agents", "Ajanları bul"),
  () => bilingual("Default destination", "Varsayılan hedef"),
  () => bilingual("Task reports", "Görev raporları"),
  () => bilingual("Starter skills", "Başlangıç skill’leri"),
];

const STARTER_QUERY = { ...DEFAULT_QUERY, search: "", kind: "skill", author: "", tag: "", onlyReady: true, favoritesOnly: false, sort: "recommended", page: 0, pageSize: 6 };

type Failure = { title: string; hint: string; text: string } | null;

/** The first-run walk through agents, the default destination, task reports and starter skills. */
export function SetupGuide({ overview, inHost, scanning, onScan, onSaveDestination, onDone }: Props) {
  const language = useLanguage();
  const { desktop, commands } = useServices();
  const [step, setStep] = useState(0);
  const [collect, setCollect] = useState<boolean | null>(null);
  const [starters, setStarters] = useState<CatalogItem[] | null>(null);
  const [chosen, setChosen] = useState<string[]>([]);
  const [saving, setSaving] = useState<string | null>(null);
  const [failure, setFailure] = useState<Failure>(null);
  const title = useRef<HTMLHeadingElement>(null);
  const firstShow = useRef(true);

  useEffect(() => {
    let live = true;
    if (inHost)
      commands
        .reportSetup()
        .then((setup) => live && setCollect(setup.collect))
        .catch(() => undefined);
    desktop
      .query(STARTER_QUERY)
      .then((page) => live && setStarters(page.items.slice(0, 6)))
      .catch(() => live && setStarters([]));
    return () => {
      live = false;
    };
  }, [inHost, commands, desktop]);

  useEffect(() => {
    title.current?.focus({ preventScroll: firstShow.current });
    firstShow.current = false;
  }, [step]);

  const detected = overview.agents.filter((agent) => agent.detected);
  const missing = overview.agents.filter((agent) => !agent.detected);
  const target = overview.preferences.target;
  const busy = saving !== null;
  const agentLabel = (agent: Agent) => agent.name || agentName(agent.id);

  const go = (next: number) => {
    setFailure(null);
    setStep(next);
  };

  const chooseDestination = async (id: string) => {
    if (busy || id === target) return;
    setSaving(id);
    setFailure(null);
    try {
      await onSaveDestination(id);
    } catch (error) {
      setFailure({ title: bilingual("Could not save the destination.", "Hedef kaydedilemedi."), hint: bilingual("Try selecting it again.", "Tekrar seçmeyi dene."), text: String(error) });
    } finally {
      setSaving(null);
    }
  };

  const chooseReports = async (enabled: boolean) => {
    if (!inHost || busy || collect === enabled) return;
    setSaving("reports");
    setFailure(null);
    try {
      const answer = await commands.setReportCollect(enabled);
      setCollect(answer.collect);
    } catch (error) {
      setFailure({
        title: bilingual("Could not save your choice.", "Seçimin kaydedilemedi."),
        hint: bilingual("Try again, or set it later in Settings → Reports.", "Tekrar dene ya da daha sonra Ayarlar → Raporlar’dan ayarla."),
        text: String(error),
      });
    } finally {
      setSaving(null);
    }
  };

  const toggleStarter = (id: string) => setChosen((current) => (current.includes(id) ? current.filter((entry) => entry !== id) : [...current, id]));

  const picked = inHost ? (starters ?? []).filter((item) => chosen.includes(item.id)) : [];
  const finish = () => onDone(picked.length > 0 ? picked : undefined);

  const guideLine = [
    () =>
      !inHost
        ? bilingual("Agent detection runs in the desktop app. You can still look around.", "Ajan bulma masaüstü uygulamasında çalışır. Yine de etrafa göz atabilirsin.")
        : detected.length > 0
          ? bilingual(`I found ${countLabel(detected.length, ["agent", "agents"], "ajan")} on this computer.`, `Bu bilgisayarda ${detected.length} ajan buldum.`)
          : bilingual("No agents yet. Install one and open it once, then scan again.", "Henüz ajan yok. Birini kurup bir kez aç, sonra yeniden tara."),
    () =>
      detected.length > 0
        ? bilingual("Install sends tools here unless you pick another agent.", "Başka bir ajan seçmezsen kurulum araçları buraya gönderir.")
        : bilingual("You can choose this later in Settings.", "Bunu daha sonra Ayarlar’dan seçebilirsin."),
    () => bilingual("Optional. Your agents can note how each task went, so you see which skills help.", "İsteğe bağlı. Ajanların her görevin nasıl geçtiğini not edebilir; böylece hangi skill’lerin işe yaradığını görürsün."),
    () => bilingual("Optional. Pick a few to queue, or skip and browse.", "İsteğe bağlı. Kuyruğa eklemek için birkaç tane seç ya da geç ve göz at."),
  ][step]();

  const names = detected.map(agentLabel).join(", ");
  const body = [
    () => (
      <div className="setup-agents">
        {inHost ? (
          <Button size="sm" onClick={onScan} disabled={scanning || busy}>
            {scanning ? bilingual("Scanning…", "Taranıyor…") : bilingual("Scan again", "Yeniden tara")}
          </Button>
        ) : (
          <p className="setup-note">
            {bilingual(
              "This is the browser preview. Browse the catalog here; detection and installs run in the desktop app.",
              "Bu tarayıcı önizlemesi. Kataloğa buradan göz at; ajan bulma ve kurulum masaüstü uygulamasında çalışır.",
            )}
          </p>
        )}
        <ul className="setup-agent-list">
          {detected.map((agent) => (
            <li key={agent.id}>
              <AgentSprite id={agent.id} />
              <strong>{agentLabel(agent)}</strong>
              <span>{backendText(agent.evidence)}</span>
              <span>{countLabel(agent.skillCount, ["skill", "skills"], "skill")}</span>
            </li>
          ))}
        </ul>
        {missing.length > 0 ? (
          <p className="setup-missing">
            <span>{bilingual("Not detected", "Bulunamadı")}</span> {missing.map(agentLabel).join(" · ")}
          </p>
        ) : null}
      </div>
    ),
    () =>
      detected.length === 0 ? (
        <p className="setup-note">{bilingual("No agent to choose yet.", "Henüz seçilecek ajan yok.")}</p>
      ) : (
        <RadioGroup
          label={STEPS[1]()}
          name="setup-destination"
          value={detected.some((agent) => agent.id === target) ? target : null}
          onChoose={(id) => void chooseDestination(id)}
          options={detected.map((agent) => ({
            id: agent.id,
            label: agentLabel(agent),
            detail: agent.skills ? shortPath(agent.skills) : backendText(agent.evidence),
            disabled: busy && saving !== agent.id,
            busy: saving === agent.id,
          }))}
        />
      ),
    () => (
      <>
        <p className="setup-explain">
          {REPORT_SKILL_TEXT()}{" "}
          {bilingual(
            `Sharing with ${SITE_HOST} is a separate switch in Settings → Reports, off unless you turn it on.`,
            `${SITE_HOST} ile paylaşım Ayarlar → Raporlar’da ayrı bir anahtardır; sen açmadıkça kapalıdır.`,
          )}
        </p>
        {!inHost ? <p className="setup-note">{bilingual("Task reports are set up in the desktop app.", "Görev raporları masaüstü uygulamasında ayarlanır.")}</p> : null}
        <RadioGroup
          label={STEPS[2]()}
          name="setup-reports"
          value={collect === null ? null : collect ? "on" : "off"}
          onChoose={(id) => void chooseReports(id === "on")}
          options={[
            {
              id: "on",
              label: bilingual("Turn on task reports", "Görev raporlarını aç"),
              detail:
                detected.length > 0
                  ? bilingual(`Adds quv-report to ${names}.`, `quv-report şunlara eklenir: ${names}.`)
                  : bilingual("Adds quv-report to each agent QUV detects.", "quv-report, QUV’un bulduğu her ajana eklenir."),
              disabled: !inHost || (busy && saving !== "reports"),
              busy: saving === "reports" && collect !== true,
            },
            {
              id: "off",
              label: bilingual("Not now", "Şimdi değil"),
              detail: bilingual("Nothing is added. You can turn it on later in Settings → Reports.", "Hiçbir şey eklenmez. Daha sonra Ayarlar → Raporlar’dan açabilirsin."),
              disabled: !inHost || (busy && saving !== "reports"),
              busy: saving === "reports" && collect === true,
            },
          ]}
        />
      </>
    ),
    () =>
      starters === null ? (
        <div className="setup-starters" aria-busy="true">
          {Array.from({ length: 6 }, (_, index) => (
            <Skeleton key={index} shape="block" />
          ))}
        </div>
      ) : starters.length === 0 ? (
        <p className="setup-note">{bilingual("Recommendations are unavailable right now. You can pick skills in Browse.", "Öneriler şu an alınamıyor. Skill’leri Göz at’tan seçebilirsin.")}</p>
      ) : (
        <div className="setup-starters">
          {starters.map((item) => (
            <button key={item.id} type="button" className="setup-starter" aria-pressed={chosen.includes(item.id)} onClick={() => toggleStarter(item.id)}>
              <ToolAvatar item={item} size={28} />
              <strong>{item.name}</strong>
              <span>{itemDescription(item, language)}</span>
            </button>
          ))}
        </div>
      ),
  ][step]();

  const last = step === STEPS.length - 1;
  return (
    <section className="setup-guide" aria-labelledby="setup-title">
      <header className="setup-head">
        <ol className="setup-steps">
          {STEPS.map((name, index) => {
            const state = index < step ? "done" : index === step ? "current" : "next";
            return (
              <li key={index} data-state={state} aria-current={state === "current" ? "step" : undefined}>
                {state === "done" ? <Check size={14} aria-hidden="true" /> : null}
                {name()}
              </li>
            );
          })}
        </ol>
        <Button size="sm" variant="ghost" disabled={busy} onClick={() => onDone()}>
          {bilingual("Skip setup", "Kurulumu geç")}
        </Button>
      </header>
      <div className="setup-card">
        <p className="setup-count">{bilingual(`Step ${step + 1} of 4`, `Adım ${step + 1} / 4`)}</p>
        <h2 id="setup-title" ref={title} tabIndex={-1}>
          {STEPS[step]()}
        </h2>
        <p className="setup-line">{guideLine}</p>
        {body}
        {failure ? (
          <div role="alert" className="setup-failure">
            <strong>{failure.title}</strong> <span>{failure.hint}</span>
            <code>{failure.text}</code>
          </div>
        ) : null}
      </div>
      <footer className="setup-foot">
        {step > 0 ? (
          <Button disabled={busy} onClick={() => go(step - 1)}>
            {bilingual("Back", "Geri")}
          </Button>
        ) : null}
        {!last ? (
          <Button variant="primary" disabled={busy || scanning} onClick={() => go(step + 1)}>
            {bilingual("Continue", "Devam")}
          </Button>
        ) : (
          <Button variant="primary" onClick={finish}>
            {picked.length > 0
              ? bilingual(`Queue ${countLabel(picked.length, ["skill", "skills"], "skill")}`, `${picked.length} skill’i kuyruğa ekle`)
              : bilingual("Finish and browse", "Bitir ve göz at")}
          </Button>
        )}
      </footer>
    </section>
  );
}
