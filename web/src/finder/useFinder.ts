import { useCallback, useEffect, useRef, useState } from "react";
import { useServices } from "../services";
import type { FinderAgent, LookupAnswer, LookupRequest, LookupResult, Term } from "../desktop/finderCommands";
import { asTermType, EMPTY_TERM, LOCAL, MAX_TERMS, openingChoice, readStoredAgent, storeAgent, termProblem, withWhys } from "./rules";

export type Step = "project" | "review";
export type Busy = "folder" | "agent" | "scan" | "search" | null;
/** A shown lookup result and the agent it was asked for. */
export type Shown = { result: LookupResult; agent: string | null };

type Retry = { request: LookupRequest; sent: Term[]; at: number };

const RETRY_TICK_MS = 150;

function termsOf(needs: { q: string; type: string; why?: string }[]): Term[] {
  return needs.map((need) => ({ q: need.q, type: asTermType(need.type), ...(need.why ? { why: need.why } : {}) }));
}

/**
 * The finder's state for one opening of its dialog: the agent and folder, the inspection, the terms
 * and the lookup with its one automatic retry. Answers that arrive after the dialog closed change nothing.
 */
export function useFinder(target: string | undefined) {
  const { finder, desktop } = useServices();
  const alive = useRef(true);
  const [agents, setAgents] = useState<FinderAgent[] | null>(null);
  const [option, setOption] = useState(LOCAL);
  const [folder, setFolder] = useState("");
  const [resume, setResume] = useState(false);
  const [useSkill, setUseSkill] = useState(true);
  const [step, setStep] = useState<Step>("project");
  const [busy, setBusy] = useState<Busy>(null);
  const [notice, setNotice] = useState<string | null>(null);
  const [terms, setTerms] = useState<Term[]>([]);
  const [editing, setEditing] = useState<number | null>(null);
  const [editor, setEditor] = useState<Term>(EMPTY_TERM);
  const [shown, setShown] = useState<Shown | null>(null);
  const [problem, setProblem] = useState<string | null>(null);
  const [retry, setRetry] = useState<Retry | null>(null);
  const [secondsLeft, setSecondsLeft] = useState(0);

  useEffect(() => {
    alive.current = true;
    finder
      .agents()
      .then(
        (list) => (Array.isArray(list) ? list : []),
        () => [],
      )
      .then((list) => {
        if (!alive.current) return;
        setAgents(list);
        setOption(openingChoice(list, readStoredAgent(), target));
      });
    return () => {
      alive.current = false;
    };
  }, []);

  const chosen = agents?.find((agent) => agent.id === option && agent.ready);
  const lookupAgent = option === LOCAL ? (target ?? null) : option;

  const choose = (next: string) => {
    setOption(next);
    setResume(false);
  };

  const pickFolder = async () => {
    setBusy("folder");
    try {
      const picked = await finder.pickFolder();
      if (!alive.current) return;
      if (typeof picked === "string" && picked) {
        setFolder(picked);
        // The folder that could not be read is no longer the one chosen.
        setNotice((current) => (current === "project" ? null : current));
      }
      setProblem((current) => (current === "folder" ? null : current));
    } catch {
      if (alive.current) setProblem("folder");
    } finally {
      if (alive.current) setBusy(null);
    }
  };

  /** Asks the chosen agent, or scans the project's files when `scan` is set or no agent is chosen. */
  const inspect = async (scan: boolean) => {
    const agent = scan || option === LOCAL ? null : option;
    if (agent) storeAgent(agent);
    setBusy(agent ? "agent" : "scan");
    setProblem(null);
    setShown(null);
    setNotice(null);
    try {
      const answer = await finder.inspect({ folder, agent, resume: agent ? resume : false, useSkill: agent ? useSkill : false });
      if (!alive.current) return;
      setTerms(termsOf(answer.needs ?? []).slice(0, MAX_TERMS));
      setNotice(answer.notice ?? null);
      setStep("review");
      setEditing(null);
      setEditor(EMPTY_TERM);
    } catch {
      if (alive.current) setNotice("project");
    } finally {
      if (alive.current) setBusy(null);
    }
  };

  const clearEditor = () => {
    setEditing(null);
    setEditor(EMPTY_TERM);
  };

  /** Adds the editor's term, or saves the edited one; false when the term rules refuse it. */
  const submitEditor = (): boolean => {
    const q = editor.q.trim();
    if (editing === null && terms.length >= MAX_TERMS) return false;
    if (termProblem(q, terms, editing)) {
      setProblem("invalid");
      return false;
    }
    setTerms((current) => {
      if (editing === null) return [...current, { q, type: editor.type }];
      const before = current[editing];
      const why = before && before.q.toLowerCase() === q.toLowerCase() ? before.why : undefined;
      return current.map((term, index) => (index === editing ? { q, type: editor.type, ...(why ? { why } : {}) } : term));
    });
    setShown(null);
    setProblem(null);
    clearEditor();
    return true;
  };

  const removeTerm = (index: number) => {
    setTerms((current) => current.filter((_, at) => at !== index));
    setShown(null);
    setProblem(null);
    clearEditor();
  };

  const editTerm = (index: number) => {
    const term = terms[index];
    if (!term) return;
    setEditing(index);
    setEditor({ q: term.q, type: term.type });
  };

  const send = useCallback(
    async (request: LookupRequest, sent: Term[], first: boolean) => {
      setBusy("search");
      setProblem(null);
      setShown(null);
      let answer: LookupAnswer;
      try {
        answer = await finder.lookup(request);
      } catch {
        answer = { status: "unavailable" };
      }
      if (!alive.current) return;
      setBusy(null);
      if (answer.status === "ok" && "result" in answer) {
        const needs = withWhys(answer.result.needs ?? [], sent);
        setShown({ result: { needs, items: answer.result.items ?? [] }, agent: request.agent });
        setTerms(termsOf(needs));
      } else if (answer.status === "rate_limited") {
        if (first) {
          const seconds = "seconds" in answer && typeof answer.seconds === "number" ? answer.seconds : 0;
          // The countdown's first number goes with the retry, not the one a last countdown left.
          setSecondsLeft(Math.max(0, Math.ceil(seconds)));
          setRetry({ request, sent, at: Date.now() + seconds * 1000 });
        } else setProblem("rate");
      } else setProblem(String(answer.status));
    },
    [finder],
  );

  // The one automatic retry of a rate-limited lookup, with its countdown.
  useEffect(() => {
    if (!retry) return;
    let timer: ReturnType<typeof setInterval> | undefined;
    const tick = () => {
      const left = Math.ceil((retry.at - Date.now()) / 1000);
      if (left > 0) return setSecondsLeft(left);
      clearInterval(timer);
      setRetry(null);
      void send(retry.request, retry.sent, false);
    };
    tick();
    timer = setInterval(tick, RETRY_TICK_MS);
    return () => clearInterval(timer);
  }, [retry, send]);

  const search = () => {
    void send({ folder, agent: lookupAgent, needs: terms.map(({ q, type }) => ({ q, type })) }, terms, true);
  };

  const openPage = (url: string) => {
    desktop.openDocument(url).catch(() => {
      if (alive.current) setProblem("open");
    });
  };

  const locked = busy !== null || retry !== null;
  const trimmed = editor.q.trim();
  return {
    agents,
    option,
    chosen,
    choose,
    folder,
    pickFolder,
    resume,
    setResume,
    useSkill,
    setUseSkill,
    step,
    setStep,
    busy,
    notice,
    inspect,
    terms,
    editing,
    editor,
    setEditor,
    submitEditor,
    removeTerm,
    editTerm,
    cancelEdit: clearEditor,
    shown,
    problem,
    retrying: retry !== null,
    secondsLeft,
    search,
    openPage,
    /** A call runs or a retry waits: nothing may start another. */
    locked,
    canSubmit: [...trimmed].length >= 2 && !locked && (editing !== null || terms.length < MAX_TERMS),
    canSearch: terms.length > 0 && !locked && editing === null && !trimmed,
  };
}

export type Finder = ReturnType<typeof useFinder>;
