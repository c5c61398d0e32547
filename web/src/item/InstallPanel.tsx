import { useState } from "react";
import { ArrowRight, BookOpen, Check, Download, ExternalLink, ShieldCheck, Users } from "lucide-react";
import { bilingual, useLanguage } from "../i18n/language";
import { OpenInBrowserDialog } from "./LinkRouter";
import { safeLink } from "../lib/links";
import { configProblemText, unreadableSettingsText } from "../queue/settingsFile";
import { Button } from "../ui/Button";
import { PathText } from "../ui/PathText";
import { AgentGlyph } from "./AgentGlyph";
import { agentRows, installState, type InstallSituation, type InstallState } from "./installState";
import { OfficialSetup } from "./OfficialSetup";

export type InstallPanelInputs = InstallSituation & {
  inCart: boolean;
  onCart: () => void;
  onTargets: (targets: string[]) => void;
  onInstall: (agentIds: string[]) => void;
  onManageAgents: () => void;
  onOpenSource: () => void;
  /** Shows the publisher's README, when there is one to show here. */
  onReadGuide?: () => void;
  level?: 2 | 3;
};

function primaryLabel(state: InstallState, guide: boolean): string {
  switch (state.kind) {
    case "install":
      return state.count === 1 ? bilingual("Install now", "Hemen kur") : bilingual(`Install in ${state.count} agents`, `${state.count} ajana kur`);
    case "installing":
      if (state.queued) return bilingual("Queued", "Sırada");
      return state.progress === undefined ? bilingual("Installing…", "Kuruluyor…") : bilingual(`Installing ${state.progress}%`, `Kuruluyor %${state.progress}`);
    case "installed":
      return bilingual("Installed", "Kurulu");
    case "select":
      return bilingual("Install now", "Hemen kur");
    case "agents":
      return bilingual("Manage agents", "Ajanları yönet");
    case "source":
      return guide ? bilingual("Read the install guide", "Kurulum rehberini oku") : bilingual("Open publisher source", "Yayıncı kaynağını aç");
    case "setup":
      return bilingual("Copy command", "Komutu kopyala");
  }
}

function statusLine(state: InstallState, native: boolean, anyDetected: boolean): string {
  switch (state.kind) {
    case "install":
      return state.count === 1 ? bilingual("Ready for 1 agent.", "1 ajan için kuruluma hazır.") : bilingual(`Ready for ${state.count} agents.`, `${state.count} ajan için kuruluma hazır.`);
    case "installing":
      return state.queued
        ? bilingual("Waiting in the install queue.", "Kurulum kuyruğunda bekliyor.")
        : bilingual("Installing. Progress also shows in the dock.", "Kuruluyor. İlerleme dock’ta da görünür.");
    case "installed":
      return bilingual("Installed on every listed agent.", "Listelenen tüm ajanlarda kurulu.");
    case "select":
      if (state.reason === "unavailable") return bilingual("A selected agent is unavailable. Choose another.", "Seçili ajan artık kullanılamıyor. Yeniden seç.");
      if (state.reason === "unreadable")
        return unreadableSettingsText();
      if (state.reason === "done") return bilingual("Installed or queued on the selected agents.", "Seçili ajanlarda zaten kurulu veya kuyrukta.");
      return bilingual("Select at least one agent.", "En az bir ajan seç.");
    case "agents":
      if (!native) return bilingual("Installs run in the desktop app.", "Kurulum masaüstü uygulamasında yapılır.");
      return anyDetected ? "" : bilingual("No agents detected. Scan again in Settings under Agents.", "Henüz ajan algılanmadı. Ayarlar’daki Ajanlar bölümünde tekrar tara.");
    case "source":
      return bilingual("No one-click recipe. The publisher’s guide explains the manual install.", "Tek tıkla kurulum tarifi yok. Elle kurulum yayıncının rehberinde.");
    case "setup":
      return bilingual("Installed through the agent itself.", "Ajanın kendisiyle kurulur.");
  }
}

function rowNote(state: string, native: boolean, path: string | undefined): { text: string; mono: boolean } {
  if (state === "unavailable") return { text: native ? bilingual("Not detected", "Algılanmadı") : bilingual("Desktop app only", "Yalnız masaüstünde"), mono: false };
  return path ? { text: path, mono: true } : { text: bilingual("Detected", "Algılandı"), mono: false };
}

/** The block that installs one item: destinations, one primary action, the queue and a safety note. */
export function InstallPanel(props: InstallPanelInputs) {
  useLanguage();
  const { item, native, targets, onTargets, level = 3, onReadGuide } = props;
  const [confirmSource, setConfirmSource] = useState(false);
  const Heading = `h${level}` as "h3";
  const state = installState(props);

  if (state.kind === "setup") {
    return (
      <section className="install-panel" data-action="setup">
        <Heading className="install-panel-title">{bilingual("Install through your agent", "Ajanınla kur")}</Heading>
        <OfficialSetup key={item.id} item={item} agents={props.agents} native={native} preferred={targets} />
        {onReadGuide ? (
          <Button variant="ghost" block leading={<BookOpen size={16} strokeWidth={1.5} aria-hidden="true" />} trailing={<ArrowRight size={14} strokeWidth={1.5} aria-hidden="true" />} onClick={onReadGuide}>
            {bilingual("Read the publisher’s guide", "Yayıncının rehberini oku")}
          </Button>
        ) : null}
        <p className="install-panel-note">
          <ShieldCheck size={14} strokeWidth={1.5} aria-hidden="true" />
          {bilingual("QUV checks these commands against the publisher’s documentation.", "Bu komutlar yayıncının belgelerinden kontrol edilir.")}
        </p>
      </section>
    );
  }

  const recipe = item.install;
  const rows = agentRows(props);
  const titleId = `install-title-${item.id}`;
  const skill = recipe?.kind === "skill";
  const guide = !!onReadGuide;
  const inactive = state.kind === "installing" || state.kind === "installed" || state.kind === "select";
  const progress = state.kind === "installing" ? state.progress : undefined;
  const icon =
    state.kind === "installed" ? (
      <Check size={16} strokeWidth={1.5} aria-hidden="true" />
    ) : state.kind === "agents" ? (
      <Users size={16} strokeWidth={1.5} aria-hidden="true" />
    ) : state.kind === "source" ? (
      guide ? <BookOpen size={16} strokeWidth={1.5} aria-hidden="true" /> : undefined
    ) : state.kind === "installing" ? (
      <span className="install-panel-fill" aria-hidden="true" />
    ) : (
      <Download size={16} strokeWidth={1.5} aria-hidden="true" />
    );
  const trailing = state.kind === "source" ? guide ? <ArrowRight size={14} strokeWidth={1.5} aria-hidden="true" /> : <ExternalLink size={14} strokeWidth={1.5} aria-hidden="true" /> : undefined;

  const press = () => {
    if (state.kind === "install") props.onInstall(rows.filter((row) => row.selected).map((row) => row.agent.id));
    else if (state.kind === "agents") props.onManageAgents();
    else if (state.kind === "source") {
      if (onReadGuide) onReadGuide();
      else setConfirmSource(true);
    }
  };

  return (
    <section className="install-panel" data-action={state.kind} aria-labelledby={titleId}>
      <Heading className="install-panel-title" id={titleId}>
        {recipe ? bilingual("Install to", "Kurulacak ajanlar") : bilingual("Manual install", "Elle kurulum")}
      </Heading>
      {recipe && rows.length ? (
        <div role="group" aria-labelledby={titleId} className="install-panel-rows">
          {rows.map((row) => {
            const note = rowNote(row.state, native, skill ? row.agent.skills : row.agent.config);
            return (
              <label key={row.agent.id} className="install-panel-row" data-state={row.state}>
                <input
                  type="checkbox"
                  checked={row.selected || row.state === "installed"}
                  disabled={row.state !== "ready"}
                  onChange={() => onTargets(targets.includes(row.agent.id) ? targets.filter((id) => id !== row.agent.id) : [...targets, row.agent.id])}
                />
                <AgentGlyph id={row.agent.id} />
                <span className="install-panel-agent">{row.agent.name}</span>
                {note.mono ? (
                  <small className="ui-mono">
                    <PathText path={note.text} />
                  </small>
                ) : (
                  <small>{note.text}</small>
                )}
                {row.problem !== undefined ? (
                  <small className="install-panel-problem">
                    {configProblemText(row.problem)}
                  </small>
                ) : null}
                {row.state === "installed" ? (
                  <span className="install-panel-tag">
                    <Check size={12} strokeWidth={1.5} aria-hidden="true" /> {bilingual("Installed", "Kurulu")}
                  </span>
                ) : row.state === "installing" ? (
                  <span className="install-panel-tag">{bilingual("Installing", "Kuruluyor")}</span>
                ) : row.state === "queued" ? (
                  <span className="install-panel-tag">{bilingual("Queued", "Sırada")}</span>
                ) : row.state === "unreadable" ? (
                  <span className="install-panel-tag" data-tone="danger">
                    {bilingual("Not ready", "Hazır değil")}
                  </span>
                ) : null}
              </label>
            );
          })}
        </div>
      ) : null}
      <p className="install-panel-status" role="status">
        {statusLine(state, native, props.agents.some((agent) => agent.detected))}
      </p>
      <Button
        variant="primary"
        size="lg"
        block
        className="install-panel-primary"
        data-state={state.kind}
        disabled={state.kind === "select"}
        aria-disabled={inactive || undefined}
        aria-busy={state.kind === "installing" || undefined}
        aria-haspopup={state.kind === "source" && !guide ? "dialog" : undefined}
        style={progress !== undefined ? ({ "--dt-progress": `${progress}%` } as React.CSSProperties) : undefined}
        leading={icon}
        trailing={trailing}
        onClick={press}
      >
        {primaryLabel(state, guide)}
      </Button>
      {recipe ? (
        <Button block aria-pressed={props.inCart} onClick={props.onCart}>
          {props.inCart ? bilingual("Remove from queue", "Kuyruktan çıkar") : bilingual("Add to queue", "Kuyruğa ekle")}
        </Button>
      ) : null}
      <p className="install-panel-note">
        <ShieldCheck size={14} strokeWidth={1.5} aria-hidden="true" />
        {recipe
          ? skill
            ? bilingual("Downloads the skill and its supporting files. Existing skills are protected.", "Skill ve yardımcı dosyalar indirilir. Mevcut skill dosyaları korunur.")
            : bilingual("Your config is backed up before the connection is added.", "Ayar dosyan yedeklenir, sonra bağlantı eklenir.")
          : guide
            ? bilingual("The publisher’s README explains the manual install; it opens here in the app.", "Elle kurulumu yayıncının README dosyası anlatır; burada, uygulamada açılır.")
            : bilingual("Opens the publisher’s instructions in your web browser, after you confirm.", "Yayıncının kurulum rehberi onayından sonra web tarayıcında açılır.")}
      </p>
      <OpenInBrowserDialog
        address={confirmSource ? safeLink(item.source) ?? item.source : null}
        onClose={() => setConfirmSource(false)}
        onConfirm={() => {
          setConfirmSource(false);
          props.onOpenSource();
        }}
      />
    </section>
  );
}
