import { describe, expect, it, vi } from "vitest";
import { peopleCommands, type BlockPage } from "./people";
import { SiteFailure } from "./errors";

const page = (ids: string[], next: string | null = null): BlockPage => ({ items: ids.map((id) => ({ id, name: id, kind: "engel" })), next });

function fakeCall(pages: Record<string, BlockPage | Error>) {
  return vi.fn(async (command: string, args: Record<string, unknown> = {}) => {
    if (command === "site_people_block") return { kind: args.kind };
    const answer = pages[String(args.before ?? "")];
    if (answer instanceof Error) throw answer;
    return answer;
  });
}

describe("blockedIds", () => {
  it("follows the cursor to the last page, so people blocked beyond page one stay hidden", async () => {
    const call = fakeCall({ "": page(["u1", "u2"], "c2"), c2: page(["u3"], "c3"), c3: page(["u4"]) });
    const ids = await peopleCommands(call as never).blockedIds("me");
    expect([...ids]).toEqual(["u1", "u2", "u3", "u4"]);
    expect(call.mock.calls.map(([, args]) => args?.before)).toEqual([null, "c2", "c3"]);
  });

  it("stops on a cursor that comes back", async () => {
    const call = fakeCall({ "": page(["u1"], "c2"), c2: page(["u2"], "c2") });
    expect([...(await peopleCommands(call as never).blockedIds("me"))]).toEqual(["u1", "u2"]);
    expect(call).toHaveBeenCalledTimes(2);
  });

  it("answers an empty set without an account and asks nothing", async () => {
    const call = fakeCall({});
    expect((await peopleCommands(call as never).blockedIds(null)).size).toBe(0);
    expect(call).not.toHaveBeenCalled();
  });

  it("shares one read between callers of the same account and reads anew for another account", async () => {
    const call = fakeCall({ "": page(["u1"]) });
    const commands = peopleCommands(call as never);
    const [a, b] = await Promise.all([commands.blockedIds("me"), commands.blockedIds("me")]);
    expect(a).toBe(b);
    await commands.blockedIds("me");
    expect(call).toHaveBeenCalledTimes(1);
    await commands.blockedIds("other");
    expect(call).toHaveBeenCalledTimes(2);
  });

  it("answers an empty set on a failure and tries again next time", async () => {
    const pages: Record<string, BlockPage | Error> = { "": page(["u1"], "c2"), c2: new SiteFailure({ kind: "offline" }) };
    const call = fakeCall(pages);
    const commands = peopleCommands(call as never);
    expect((await commands.blockedIds("me")).size).toBe(0);
    pages.c2 = page(["u2"]);
    expect([...(await commands.blockedIds("me"))]).toEqual(["u1", "u2"]);
  });

  it("reads again after a successful block", async () => {
    const call = fakeCall({ "": page(["u1"]) });
    const commands = peopleCommands(call as never);
    await commands.blockedIds("me");
    await commands.block("u9", "engel");
    await commands.blockedIds("me");
    expect(call.mock.calls.filter(([command]) => command === "site_people_blocks")).toHaveLength(2);
  });
});
