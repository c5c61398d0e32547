import { bilingual, useLanguage } from "../i18n/language";
import { Dialog } from "../ui/Dialog";
import { Spinner } from "../ui/feedback";
import { FinderInstallDialog, type InstallChoice } from "./FinderInstallDialog";
import type { FinderInputs } from "./inputs";
import { ProjectStep } from "./ProjectStep";
import { ReviewStep } from "./ReviewStep";
import { problemText, retryText } from "./rules";
import { useFinder, type Busy } from "./useFinder";
import { useState } from "react";

export type { FinderInputs } from "./inputs";

function busyText(busy: Busy): string {
  switch (busy) {
    case "agent":
      return bilingual("Waiting for the agent…", "Ajan bekleniyor…");
    case "scan":
      return bilingual("Scanning project manifests…", "Proje bildirim dosyaları taranıyor…");
    case "search":
      return bilingual("Searching the catalog…", "Katalog aranıyor…");
    default:
      return "";
  }
}

/** The "Find Skill" dialog; its content starts afresh with every opening. */
export function FinderDialog({ open, onClose, ...inputs }: FinderInputs & { open: boolean; onClose: () => void }) {
  useLanguage();
  return (
    <Dialog
      open={open}
      onClose={onClose}
      size="lg"
      title={bilingual("Find Skill", "Skill Bul")}
      description={bilingual("Find skills and MCP servers for the work in your project.", "Projendeki iş için skill ve MCP sunucuları bul.")}
      onKeyDown={(event) => event.stopPropagation()}
    >
      <FinderPanel inputs={inputs} onClose={onClose} />
    </Dialog>
  );
}

function FinderPanel({ inputs, onClose }: { inputs: FinderInputs; onClose: () => void }) {
  const finder = useFinder(inputs.target);
  const [installing, setInstalling] = useState<InstallChoice | null>(null);
  const status = finder.retrying ? retryText(finder.secondsLeft) : busyText(finder.busy);
  const problem = problemText(finder.problem);
  return (
    <div className="finder" data-step={finder.step}>
      {finder.step === "project" ? <ProjectStep finder={finder} /> : null}
      <p className="finder-status" role="status" aria-live="polite">
        {status && finder.busy !== "folder" ? (
          <>
            {finder.busy ? <Spinner size="sm" /> : null}
            {status}
          </>
        ) : null}
      </p>
      {problem ? (
        <p className="finder-problem" role="alert">
          {problem}
        </p>
      ) : null}
      {finder.step === "review" ? (
        <ReviewStep
          finder={finder}
          inputs={inputs}
          onInstall={setInstalling}
          onViewInstall={() => {
            onClose();
            inputs.onOpenQueue();
          }}
        />
      ) : null}
      {installing ? (
        <FinderInstallDialog
          choice={installing}
          installAgents={inputs.installAgents}
          onOpenPage={finder.openPage}
          onConfirm={(item, agentId) => {
            inputs.onInstall(item, agentId);
            setInstalling(null);
          }}
          onClose={() => setInstalling(null)}
        />
      ) : null}
    </div>
  );
}
