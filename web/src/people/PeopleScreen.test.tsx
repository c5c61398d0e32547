import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ServicesProvider } from "../services";
import { LanguageStore } from "../i18n/language";
import { ada, hostServices } from "../test/fakeServices";
import { peopleCommands, type PersonCard } from "../site/people";
import type { PeopleRequest } from "../navigation/peopleChannel";
import { PeopleScreen } from "./PeopleScreen";
import type { Profile } from "../site/people";
import { closedProfile, otherProfile, ownProfile, savedProfile } from "../test/host-answers/profile";
import { officialNews, strangerProfile, teamProfile, teamProfileSignedOut } from "../test/host-answers/people";
import { newsTarget } from "../community/news/feed";
import { parsePeopleLink } from "../navigation/peopleLink";

beforeEach(() => vi.useFakeTimers({ shouldAdvanceTime: true }));
afterEach(() => vi.useRealTimers());

type Table = Record<string, (args: Record<string, unknown>) => unknown>;
const card = (key: string): PersonCard => ({ id: `id-${key}`, key, name: `Person ${key}`, tier: 0 });

const signedOut: Table = { site_session: () => ({ signedIn: false, user: null }), site_me: () => ({ user: null }) };

async function show(table: Table, request: PeopleRequest | null = null) {
  const fake = hostServices({ site_session: () => ({ signedIn: true, user: ada }), site_me: () => ({ user: ada }), site_people_connections: () => ({ items: [], next: null }), ...table });
  const commands = peopleCommands(fake.services.siteLayer!.siteCall);
  const ops = { requestSignIn: vi.fn(async () => true), requestVerification: vi.fn(async () => true), openTool: vi.fn(), openLink: vi.fn(), openPrivacy: vi.fn(), flash: vi.fn() };
  render(
    <ServicesProvider services={fake.services}>
      <PeopleScreen commands={commands} ops={ops} request={request} />
    </ServicesProvider>,
  );
  await act(async () => {
    await fake.services.session!.refresh();
  });
  const calls = (command: string) => fake.invoke.mock.calls.filter(([name]) => name === command).map(([, args]) => args as Record<string, unknown>);
  return { ...fake, ops, calls };
}

describe("find people", () => {
  it("searches 250 ms after the last key, and one character shows the directory", async () => {
    const { calls } = await show({ site_people_search: (args) => ({ items: args.q ? [card("ada_l")] : [card("pub")], next: null }) });
    await screen.findByText("Person pub");
    // The clock moves only when the test says so from here on.
    vi.useFakeTimers();
    const wait = (ms: number) =>
      act(async () => {
        await vi.advanceTimersByTimeAsync(ms);
      });
    const field = screen.getByRole("searchbox", { name: "Search by name or handle" });
    fireEvent.change(field, { target: { value: "a" } });
    await wait(300);
    expect(calls("site_people_search").map((args) => args.q)).toEqual([""]);
    fireEvent.change(field, { target: { value: "ad" } });
    await wait(200);
    fireEvent.change(field, { target: { value: " ada " } });
    await wait(249);
    expect(calls("site_people_search").map((args) => args.q)).toEqual([""]);
    await wait(1);
    await wait(0);
    expect(screen.getByText("People matching ada")).toBeInTheDocument();
    expect(calls("site_people_search").map((args) => args.q)).toEqual(["", "ada"]);
  });

  it("Show more under Similar shelves goes on with all members without repeating cards", async () => {
    const { calls } = await show({
      site_people_search: () => ({ items: [], next: null }),
      site_people_directory: (args) =>
        args.after ? { items: [card("b"), card("c")], next: null } : { items: [card("a"), card("b")], next: "cursor-1" },
    });
    fireEvent.click(await screen.findByRole("button", { name: "Similar shelves" }));
    fireEvent.click(await screen.findByRole("button", { name: "Show more" }));
    await screen.findByText("Person c");
    expect(screen.getAllByText(/^Person [abc]$/).map((node) => node.textContent)).toEqual(["Person a", "Person b", "Person c"]);
    expect(calls("site_people_directory")).toEqual([
      { view: "similar", after: null },
      { view: "all", after: "cursor-1" },
    ]);
  });
});

describe("person rows", () => {
  it("a row names the person and the tier apart", async () => {
    await show({ site_people_search: () => ({ items: [{ ...card("pub"), tier: 2, staff: true, followers: 3 }], next: null }) });
    expect(await screen.findByRole("button", { name: /^Person pub QUV team Verified developer/ })).toBeInTheDocument();
  });
});

describe("requests", () => {
  it("accepting removes the row and lowers the Requests badge", async () => {
    let rows = [{ id: "u7", name: "Cem", handle: "cem", at: Date.now() }, { id: "u8", name: "Deniz", handle: null, at: Date.now() }];
    const { calls } = await show({
      site_people_connections: () => ({ items: rows, next: null }),
      site_people_connect: (args) => {
        rows = rows.filter((row) => row.id !== args.user);
        return { state: "on" };
      },
    });
    const tab = await screen.findByRole("tab", { name: /Requests/ });
    await waitFor(() => expect(tab).toHaveTextContent("2"));
    fireEvent.click(tab);
    const row = (await screen.findByText("Cem")).closest("li")!;
    fireEvent.click(within(row).getByRole("button", { name: "Accept" }));
    expect(await screen.findByText("You and Cem are connected.")).toBeInTheDocument();
    expect(screen.queryByText("Cem")).toBeNull();
    await waitFor(() => expect(tab).toHaveTextContent("1"));
    expect(calls("site_people_connect")).toEqual([{ user: "u7", action: "accept" }]);
  });
});

describe("profiles", () => {
  // Bea's profile as the host answers it to Ada, who may connect and write to her.
  const profile = otherProfile;

  it("opens a key typed with an at sign without it, and blocking shows the Blocked screen", async () => {
    const { calls } = await show({ site_people_profile: () => profile, site_people_block: (args) => ({ kind: args.kind }) }, { kind: "profile", key: "@bea" });
    await screen.findByRole("heading", { name: /Bea Kaya/ });
    expect(calls("site_people_profile")[0]).toEqual({ key: "bea" });
    fireEvent.click(screen.getByRole("button", { name: "More options" }));
    fireEvent.click(await screen.findByRole("menuitem", { name: "Block" }));
    const dialog = await screen.findByRole("dialog", { name: "Block Bea Kaya?" });
    fireEvent.click(within(dialog).getByRole("button", { name: "Block" }));
    expect(await screen.findByText("Blocked")).toBeInTheDocument();
    expect(calls("site_people_block")).toEqual([{ user: "u-bea-kaya", kind: "engel" }]);
  });

  it("a connection request shows Request sent at once and keeps the site's state when the re-read fails", async () => {
    // Cem as the host answers him to Ada: they are not connected.
    let reads = 0;
    let release: () => void = () => undefined;
    const { calls } = await show({
      site_people_profile: () => {
        reads++;
        if (reads > 1) throw { kind: "offline" };
        return strangerProfile;
      },
      site_people_connect: () => new Promise((resolve) => (release = () => resolve({ state: "out" }))),
    }, { kind: "profile", key: "cem" });
    fireEvent.click(await screen.findByRole("button", { name: "Connect" }));
    expect(await screen.findByText("Request sent")).toBeInTheDocument();
    release();
    expect(await screen.findByText("Request sent to Cem Arslan.")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Withdraw request" })).toBeInTheDocument();
    expect(calls("site_people_connect")).toEqual([{ user: "u-cem-arslan", action: "request" }]);
  });

  describe.each([
    ["en", { signIn: "Sign in to connect", connect: "Connect", message: "Message", more: "More options" }],
    ["tr", { signIn: "Bağlanmak için giriş yap", connect: "Bağlan", message: "Mesaj", more: "Diğer seçenekler" }],
  ] as const)("the QUV team's profile in %s", (language, words) => {
    beforeEach(() => LanguageStore.setLanguage(language));
    afterEach(() => LanguageStore.setLanguage("en"));

    it.each([
      ["as the host answers it to Ada", teamProfile],
      // Read before she signed in, and not read again since (the new read failed).
      ["without a relation, as read signed out", teamProfileSignedOut],
    ])("offers a signed-in viewer what the relation allows, never the sign-in button: %s", async (_case, answer) => {
      await show({ site_people_profile: () => answer }, { kind: "profile", key: "quv" });
      await screen.findByRole("heading", { name: /^QUV team/ });
      expect(screen.getByRole("button", { name: words.more })).toBeInTheDocument();
      // The team takes no connection requests nor messages.
      for (const name of [words.signIn, words.connect, words.message]) expect(screen.queryByRole("button", { name })).toBeNull();
    });

    it("offers a signed-out viewer one button, which asks to sign in and reads the profile again", async () => {
      const { calls, ops } = await show({ ...signedOut, site_people_profile: () => teamProfileSignedOut }, { kind: "profile", key: "quv" });
      fireEvent.click(await screen.findByRole("button", { name: words.signIn }));
      await waitFor(() => expect(calls("site_people_profile")).toHaveLength(2));
      expect(ops.requestSignIn).toHaveBeenCalledWith(language === "en" ? "Sign in to connect and send messages." : "Bağlanmak ve mesaj göndermek için giriş yap.");
      expect(screen.queryByRole("button", { name: words.more })).toBeNull();
    });
  });

  it("the announcement's Open the post opens the team's profile at that post", async () => {
    const announcement = officialNews.items.find((item) => item.kind === "duyuru")!;
    const target = newsTarget(announcement);
    const link = target?.kind === "link" ? parsePeopleLink(target.url) : null;
    expect(link).toEqual({ kind: "profile", key: "quv", post: announcement.id });
    await show({ site_people_profile: () => teamProfile }, link?.kind === "profile" ? { kind: "profile", key: link.key, post: link.post } : null);
    const activity = await screen.findByRole("list", { name: "Recent activity" });
    const rows = within(activity).getAllByRole("listitem");
    expect(rows.filter((row) => row.getAttribute("aria-current") === "true").map((row) => row.textContent)).toEqual([expect.stringContaining(announcement.body!)]);
  });

  it("shows the pictures through the media cache, the badges grouped by badge and the recent activity that opens", async () => {
    const png = "data:image/png;base64,AAAA";
    const { calls, ops } = await show({
      site_people_profile: () => ({
        ...profile,
        avatar: "u/ece.png",
        cover: "broken.png",
        activity: { topics: [{ id: "7", title: "Which MCP for Postgres?", at: 2000, community: "db" }], comments: [{ id: "3", skill: "post:1", text: "Nice update", at: 3000 }] },
      }),
      site_community_media: (args) => (args.path === "u/ece.png" ? png : "not a picture"),
      site_badges: () => [
        { key: "kurucu", community: { slug: "db", name: "Databases" } },
        { key: "kurucu", community: { slug: "go", name: "Go" } },
        { key: "made-up", community: { slug: "go", name: "Go" } },
      ],
    }, { kind: "profile", key: "bea" });
    const head = (await screen.findByRole("heading", { name: /Bea Kaya/ })).closest("header")!;
    await waitFor(() => expect(head.querySelector("img.people-avatar")?.getAttribute("src")).toBe(png));
    expect(head.querySelector("img.people-cover")).toBeNull();
    expect(head.querySelector("svg.ui-identicon")).toBeNull();
    expect(calls("site_community_media").map((args) => args.path).sort()).toEqual(["broken.png", "u/ece.png"]);
    expect(calls("site_badges")).toEqual([{ user: "u-bea-kaya" }]);
    const badges = await screen.findByRole("list", { name: "Community badges" });
    expect(within(badges).getAllByRole("listitem").map((item) => item.textContent)).toEqual(["Founder Founded the community. In Databases and Go."]);
    // Switched to Turkish with the profile open, the badges follow.
    act(() => LanguageStore.setLanguage("tr"));
    try {
      expect(within(screen.getByRole("list", { name: "Topluluk rozetleri" })).getAllByRole("listitem").map((item) => item.textContent)).toEqual([
        "Kurucu Topluluğu kurdu. Databases ve Go topluluğunda.",
      ]);
    } finally {
      act(() => LanguageStore.setLanguage("en"));
    }
    const activity = screen.getByRole("list", { name: "Recent activity" });
    const rows = within(activity).getAllByRole("listitem");
    expect(rows.map((row) => row.textContent)).toEqual([expect.stringContaining("CommentNice update"), expect.stringContaining("TopicWhich MCP for Postgres?")]);
    expect(within(rows[0]).queryByRole("button")).toBeNull();
    fireEvent.click(within(rows[1]).getByRole("button"));
    expect(ops.openLink).toHaveBeenCalledWith(expect.stringMatching(/\/c\/db\?topic=7$/));
  });

  it.each([
    ["a verified developer", { verified: true }, `${profile.name} Verified developer`],
    ["a publisher on the team", { publisher: true, staff: true }, `${profile.name} QUV team Publisher`],
  ])("the heading of %s keeps the badges apart from the name", async (_case, marks, heading) => {
    // The person as the host answers them, with only the marks of the case.
    await show({ site_people_profile: () => ({ ...profile, verified: false, publisher: false, staff: false, ...marks }) }, { kind: "profile", key: profile.handle ?? profile.id });
    expect(await screen.findByRole("heading", { level: 2, name: heading })).toBeInTheDocument();
  });

  it("falls back to the generated avatar, shows no badges when they fail and says when there is no activity", async () => {
    await show({ site_people_profile: () => ({ ...profile, activity: {} }), site_badges: () => { throw { kind: "offline" }; } }, { kind: "profile", key: "bea" });
    const head = (await screen.findByRole("heading", { name: /Bea Kaya/ })).closest("header")!;
    expect(head.querySelector("svg.ui-identicon")).not.toBeNull();
    expect(head.querySelector("img")).toBeNull();
    expect(await screen.findByText("No topics, comments or updates yet.")).toBeInTheDocument();
    expect(screen.queryByRole("heading", { name: "Community badges" })).toBeNull();
  });

  it("reports a person with the reason and the trimmed note, or null for an empty note", async () => {
    const { calls } = await show({ site_people_profile: () => profile, site_people_report: () => null }, { kind: "profile", key: "bea" });
    await screen.findByRole("heading", { name: /Bea Kaya/ });
    fireEvent.click(screen.getByRole("button", { name: "More options" }));
    fireEvent.click(await screen.findByRole("menuitem", { name: "Report" }));
    const dialog = await screen.findByRole("dialog", { name: "Report this person" });
    fireEvent.click(within(dialog).getByRole("button", { name: "Send report" }));
    expect(await within(dialog).findByText("Pick a reason.")).toBeInTheDocument();
    fireEvent.click(within(dialog).getByRole("radio", { name: "Spam" }));
    fireEvent.click(within(dialog).getByRole("button", { name: "Send report" }));
    expect(await screen.findByText("Thanks. Your report reached the QUV team.")).toBeInTheDocument();
    expect(calls("site_people_report")).toEqual([{ user: "u-bea-kaya", reason: "spam", note: null }]);
  });
});

describe("one's own profile", () => {
  const CLOSED_NOTE = "Your profile is visible only to you. Others see “not available”.";

  async function saveProfile(shown: Profile, answer: Profile) {
    const { calls, ops } = await show({ site_people_profile: () => shown, site_people_profile_update: () => answer, site_shelf: () => [] }, { kind: "profile", key: "ada" });
    fireEvent.click(await screen.findByRole("button", { name: "Edit profile" }));
    fireEvent.click(await screen.findByRole("button", { name: "Save" }));
    await waitFor(() => expect(ops.flash).toHaveBeenCalledWith("Profile saved."));
    expect(calls("site_people_profile_update")).toHaveLength(1);
  }

  it("stays open after a save, as the site's answer says", async () => {
    await saveProfile(ownProfile, savedProfile);
    expect(screen.queryByText(CLOSED_NOTE)).toBeNull();
    expect(screen.getByRole("button", { name: "Copy link" })).toBeInTheDocument();
  });

  it("stays closed after a save whose answer does not say whether it is open", async () => {
    // The host writes null for a profile answer that leaves "open" out.
    await saveProfile(closedProfile, { ...savedProfile, open: null });
    expect(screen.getByText(CLOSED_NOTE, { exact: false })).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Copy link" })).toBeNull();
  });
});
