import { describe, expect, it, vi } from "vitest";
import type { GateState } from "../account/AccessGate";
import { SiteFailure, type SiteError } from "../site/errors";
import { VoteStore, type VoteValues } from "./votes";

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((yes, no) => {
    resolve = yes;
    reject = no;
  });
  return { promise, resolve, reject };
}

function store(gate: GateState = "none") {
  const answers: ReturnType<typeof deferred<VoteValues>>[] = [];
  const deps = {
    vote: vi.fn(() => {
      const answer = deferred<VoteValues>();
      answers.push(answer);
      return answer.promise;
    }),
    gate: () => gate,
    flash: vi.fn(),
  };
  return { votes: new VoteStore(deps), deps, answers };
}

describe("VoteStore", () => {
  it("shows the vote at once, ignores clicks while pending and keeps the site's answer", async () => {
    const { votes, deps, answers } = store();
    const done = votes.vote("topic", "t1", { voted: false, votes: 4 });
    expect(votes.entry("topic", "t1")).toMatchObject({ voted: true, votes: 5, pending: true });
    void votes.vote("topic", "t1", { voted: false, votes: 4 });
    expect(deps.vote).toHaveBeenCalledTimes(1);
    answers[0].resolve({ voted: true, votes: 7 });
    await done;
    expect(votes.shown("topic", "t1", { voted: false, votes: 4 })).toEqual({ voted: true, votes: 7 });
  });

  it("rolls back to the last confirmed values", async () => {
    const { votes, answers } = store();
    const first = votes.vote("comment", "c1", { voted: false, votes: 0 });
    answers[0].resolve({ voted: true, votes: 1 });
    await first;
    const second = votes.vote("comment", "c1", { voted: false, votes: 0 });
    expect(votes.entry("comment", "c1")).toMatchObject({ voted: false, votes: 0 });
    answers[1].reject(new SiteFailure({ kind: "server" }));
    await second;
    expect(votes.entry("comment", "c1")).toMatchObject({ voted: true, votes: 1, pending: false });
  });

  it("never counts below zero", () => {
    const { votes } = store();
    void votes.vote("topic", "t", { voted: true, votes: -3 });
    expect(votes.entry("topic", "t")).toMatchObject({ voted: false, votes: 0 });
  });

  it.each<[GateState, "topic" | "comment", string | null, number]>([
    ["checking", "topic", null, 0],
    ["signin", "comment", "signin", 0],
    ["verify", "topic", "verify", 0],
    ["verify", "comment", null, 1],
  ])("gate %s on a %s vote", (gate, kind, notice, calls) => {
    const { votes, deps } = store(gate);
    void votes.vote(kind, "x", { voted: false, votes: 0 });
    expect(deps.vote).toHaveBeenCalledTimes(calls);
    expect(votes.notice()).toEqual(notice ? { need: notice, kind, id: "x" } : null);
  });

  it.each<[SiteError, string | null, string | null]>([
    [{ kind: "forbidden", code: "uye" }, "Your vote was not saved: join this community to vote.", null],
    [{ kind: "rateLimited", retryAfter: 90 }, "Your vote was not saved: too many votes for now. Try again in 2 min.", null],
    [{ kind: "server" }, "Your vote was not saved. quvskills.com had a problem. Try again.", null],
    [{ kind: "unauthenticated" }, null, "signin"],
    [{ kind: "emailUnverified" }, null, "verify"],
  ])("a failed vote %j flashes why", async (error, flash, notice) => {
    const { votes, deps, answers } = store();
    const done = votes.vote("topic", "t", { voted: false, votes: 2 });
    answers[0].reject(new SiteFailure(error));
    await done;
    expect(votes.entry("topic", "t")).toMatchObject({ voted: false, votes: 2, pending: false });
    if (flash) expect(deps.flash).toHaveBeenCalledWith(flash);
    else expect(deps.flash).not.toHaveBeenCalled();
    expect(votes.notice()).toEqual(notice ? { need: notice, kind: "topic", id: "t" } : null);
  });

  it.each<["signin" | "verify", GateState[], boolean]>([
    ["signin", ["signin", "none"], false],
    ["signin", ["signin", "verify"], false],
    ["verify", ["verify", "signin"], true],
    ["verify", ["verify", "none"], false],
    ["signin", ["none"], true],
    ["signin", ["none", "signin"], true],
    ["signin", ["none", "signin", "none"], false],
  ])("a %s notice after the gate goes %j is kept: %s", async (need, gates, kept) => {
    const { votes, answers } = store();
    votes.gateChanged(gates[0]);
    const done = votes.vote("topic", "t", { voted: false, votes: 0 });
    answers[0].reject(new SiteFailure({ kind: need === "signin" ? "unauthenticated" : "emailUnverified" }));
    await done;
    for (const gate of gates) votes.gateChanged(gate);
    expect(votes.notice() !== null).toBe(kept);
    votes.dismiss();
    expect(votes.notice()).toBeNull();
  });
});
