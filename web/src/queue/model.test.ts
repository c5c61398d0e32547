import { describe, expect, it, vi } from "vitest";
import { LanguageStore } from "../i18n/language";
import type { CatalogItem, Overview } from "../bridge/types";
import { overviewFixture } from "../test/fakeServices";
import { STALE_READ, WorkspaceStore } from "../workspace/store";
import { leftToInstall, mergeProgress, queueJobs, resolveCart, stagesOf, type InstallJob } from "./model";
import { readiness } from "./readiness";
import { installStatus } from "./status";
import { readAfterInstall } from "./useQueue";

const skill: CatalogItem = { id: "deck", name: "Deck", description: "", type: "skill", author: "ada", repo: "ada/deck", source: "", tags: [], install: { kind: "skill", repo: "ada/deck" }, featured: false, category: "kod" };
const server: CatalogItem = { ...skill, id: "mcp:dots", name: "Dots", type: "mcp", install: { kind: "mcp", config: { type: "http", url: "https://x" } } };

const agent = (id: string, detected = true) => ({ id, name: id, detected, evidence: "", skillCount: 0, root: "", skills: "", config: "", binary: null, command: "" });
const overview = (patch: Partial<Overview> = {}) => overviewFixture({ agents: [agent("claude"), agent("codex")], ...patch });

let ids = 0;
const newId = () => `job-${++ids}`;

describe("queuing", () => {
  it("keeps one unfinished job per item and agent; a finished one can be queued again", () => {
    const once = queueJobs([], [{ item: skill, agentId: "claude" }], newId);
    const twice = queueJobs(once, [{ item: skill, agentId: "claude" }, { item: skill, agentId: "codex" }], newId);
    expect(twice.map((job) => `${job.item.id}/${job.agentId}/${job.status}`)).toEqual(["deck/claude/waiting", "deck/codex/waiting"]);
    expect(twice[0]).toMatchObject({ stage: "prepare", message: "Sırası bekleniyor", bytes: 0, total: null });
    const done = twice.map((job) => ({ ...job, status: "done" as const }));
    expect(queueJobs(done, [{ item: skill, agentId: "claude" }], newId)).toHaveLength(3);
  });

  it("merges progress only into the running job of that item and agent", () => {
    const jobs: InstallJob[] = queueJobs([], [{ item: skill, agentId: "claude" }, { item: skill, agentId: "codex" }], newId).map((job, index) =>
      index === 0 ? { ...job, status: "running" } : job,
    );
    const progress = { itemId: "deck", agentId: "claude", stage: "download" as const, message: "1 MB", bytes: 5, total: 10 };
    const merged = mergeProgress(jobs, progress);
    expect(merged[0]).toMatchObject({ stage: "download", bytes: 5, total: 10, message: "1 MB" });
    expect(merged[1]).toBe(jobs[1]);
    expect(mergeProgress(jobs, { ...progress, agentId: "codex" })).toBe(jobs);
  });
});

describe("the cart", () => {
  it.each([
    ["no destination", [], undefined, "choose", false],
    ["a destination no longer detected", ["cursor"], undefined, "unavailable", false],
    ["a destination that still needs it", ["claude"], undefined, "ready", true],
    ["a destination that has it installed", ["claude"], [{ id: "r1", itemId: "deck", agentId: "claude" }], "covered", false],
  ] as const)("with %s", (_name, shared, installed, state, ready) => {
    const cart = resolveCart([{ item: skill }], [...shared], overview({ installed: installed ? [...installed] : [] }), []);
    expect(cart.rows[0].state).toBe(state);
    expect(cart.ready).toBe(ready);
  });

  const guide: CatalogItem = { ...skill, id: "guide", name: "Guide", install: null };
  const onClaude = (itemId: string) => ({ id: `r-${itemId}`, itemId, agentId: "claude" });
  it.each([
    ["no destination yet: every installable one", [], [], [], ["deck", "mcp:dots"]],
    ["installed on the destination", ["claude"], [onClaude("deck")], [], ["mcp:dots"]],
    ["installed on one of two destinations", ["claude", "codex"], [onClaude("deck")], [], ["deck", "mcp:dots"]],
    ["queued for the destination", ["claude"], [], [{ item: server, agentId: "claude" }], ["deck"]],
    ["installed or queued everywhere", ["claude"], [onClaude("deck")], [{ item: server, agentId: "claude" }], []],
  ] as const)("leaves to install, %s", (_name, shared, installed, queued, left) => {
    const jobs = queueJobs([], [...queued], newId);
    const items = leftToInstall([skill, guide, server], [...shared], overview({ installed: [...installed] }), jobs);
    expect(items.map((item) => item.id)).toEqual(left);
  });

  it("reads its readiness: covered rows only, and counts in Turkish", () => {
    const covered = resolveCart([{ item: skill }], ["claude"], overview({ installed: [{ id: "r1", itemId: "deck", agentId: "claude" }] }), []);
    expect(readiness(covered, true, 2).text).toBe("Already installed or queued for these agents.");
    const ready = resolveCart([{ item: skill }, { item: server }], ["claude", "codex"], overview(), []);
    expect(readiness(ready, true, 2).text).toBe("4 installs · 2 agents");
    LanguageStore.setLanguage("tr");
    expect(readiness(ready, true, 2).text).toBe("4 kurulum · 2 ajan");
  });
});

describe("stages and the island", () => {
  it("strips a server through prepare, write and done, a skill through all five", () => {
    expect(stagesOf(server)).toEqual(["prepare", "write", "done"]);
    expect(stagesOf(skill)).toEqual(["prepare", "download", "extract", "write", "done"]);
  });

  it("shows the later of two failures with the failed count, and a waiting job behind a running one", () => {
    const jobs = queueJobs([], [{ item: skill, agentId: "claude" }, { item: server, agentId: "claude" }], newId);
    const failed = jobs.map((job) => ({ ...job, status: "error" as const }));
    expect(installStatus(failed, new Set())).toMatchObject({ kind: "error", job: failed[1], failed: 2, more: 1 });
    const running = [{ ...jobs[0], status: "running" as const }, jobs[1]];
    expect(installStatus(running, new Set())).toMatchObject({ kind: "installing", job: running[0], queued: 1 });
    expect(installStatus(failed, new Set(failed.map((job) => job.id)))).toEqual({ kind: "idle" });
  });
});

describe("reading the workspace after an install", () => {
  it("tries a read made stale by a change meanwhile once more", async () => {
    const applied: Overview[] = [];
    let calls = 0;
    const store: WorkspaceStore = new WorkspaceStore(async () => {
      calls += 1;
      // A favourite toggle lands while the first read is under way.
      if (calls === 1) store.invalidate();
      return overview();
    }, (value) => applied.push(value));
    await readAfterInstall(store);
    expect(calls).toBe(2);
    expect(applied).toHaveLength(1);
  });

  it("gives up after the second stale read, and never retries other failures", async () => {
    const stale = new WorkspaceStore(
      vi.fn(async () => {
        stale.invalidate();
        return overview();
      }),
      () => {},
    );
    await expect(readAfterInstall(stale)).rejects.toBe(STALE_READ);
    const loader = vi.fn(async () => {
      throw "disk";
    });
    await expect(readAfterInstall(new WorkspaceStore(loader, () => {}))).rejects.toBe("disk");
    expect(loader).toHaveBeenCalledTimes(1);
  });
});
