import { describe, expect, it, vi } from "vitest";
import { PeopleChannel, type PeopleRequest } from "./peopleChannel";

describe("people channel", () => {
  it("keeps only the last request made before the receiver registers, then delivers it once", () => {
    const channel = new PeopleChannel();
    channel.people("sent");
    channel.messages("requests");
    const receiver = vi.fn();
    channel.register(receiver);
    expect(receiver.mock.calls).toEqual([[{ kind: "messages", box: "requests" }]]);
    channel.people();
    expect(receiver).toHaveBeenLastCalledWith({ kind: "people", tab: "find" });
    expect(receiver).toHaveBeenCalledTimes(2);
  });

  it.each<[string, (channel: PeopleChannel) => void, PeopleRequest | null]>([
    ["a handle with an at sign", (c) => c.profile("  @Ada_L ", "Ada"), { kind: "profile", key: "Ada_L", name: "Ada" }],
    ["one's own profile", (c) => c.profile(), { kind: "profile", key: "" }],
    ["an empty handle", (c) => c.profile(" @ "), null],
    ["a conversation", (c) => c.conversation(7), { kind: "conversation", conversation: 7 }],
    ["conversation zero", (c) => c.conversation(0), null],
    ["a fractional conversation", (c) => c.conversation(1.5), null],
    ["a new message", (c) => c.compose(" u42 "), { kind: "compose", user: "u42" }],
    ["a new message to nobody", (c) => c.compose("  "), null],
  ])("%s", (_name, ask, expected) => {
    const channel = new PeopleChannel();
    const receiver = vi.fn();
    channel.register(receiver);
    ask(channel);
    expect(receiver.mock.calls).toEqual(expected ? [[expected]] : []);
  });

  it("stops delivering after unregistering and keeps the request for the next receiver", () => {
    const channel = new PeopleChannel();
    const first = vi.fn();
    channel.register(first)();
    channel.messages();
    const second = vi.fn();
    channel.register(second);
    expect(first).not.toHaveBeenCalled();
    expect(second).toHaveBeenCalledWith({ kind: "messages", box: "inbox" });
  });
});
