import { describe, expect, test, vi } from "vitest";
import { act, render, screen } from "@testing-library/react";
import type { SessionEvent } from "./call";
import { SessionStoreImpl } from "./session";
import { useAccountList } from "./accountList";
import type { Me, SiteUser } from "./models";

const user: SiteUser = { id: "u1", name: "Ada", email: "ada@example.com", joined: 1, emailVerified: true, locale: "en" };
const me: Me = { user, credits: { total: 12 } };

type Script = Partial<Record<string, (...args: unknown[]) => Promise<unknown>>>;

function makeStore(script: Script) {
  let emit: (event: SessionEvent) => void = () => {};
  const fail = (name: string) => () => Promise.reject(new Error(`unexpected ${name}`));
  const commands = new Proxy(
    {},
    { get: (_target, name: string) => vi.fn(script[name] ?? fail(name)) },
  ) as never;
  const store = new SessionStoreImpl(commands, (listener) => {
    emit = listener;
    return () => {};
  });
  return { store, emit: (event: SessionEvent) => emit(event) };
}

describe("session refresh", () => {
  test("no session signs out", async () => {
    const { store } = makeStore({ siteSession: async () => ({ signedIn: false, user: null }) });
    expect(await store.refresh()).toBeNull();
    expect(store.snapshot()).toMatchObject({ status: "signed-out", user: null, me: null });
  });

  test("site_me with a user signs in", async () => {
    const { store } = makeStore({ siteSession: async () => ({ signedIn: true, user }), siteMe: async () => me });
    expect(await store.refresh()).toBe(me);
    expect(store.snapshot()).toEqual({ status: "signed-in", user, me, error: null, keyring: true });
  });

  test("site_me without a user signs out but keeps the snapshot", async () => {
    const anonymous = { user: null };
    const { store } = makeStore({ siteSession: async () => ({ signedIn: true, user }), siteMe: async () => anonymous });
    await store.refresh();
    expect(store.snapshot()).toMatchObject({ status: "signed-out", user: null, me: anonymous });
  });

  test("offline with the user known from site_session keeps the account", async () => {
    const { store } = makeStore({
      siteSession: async () => ({ signedIn: true, user }),
      siteMe: async () => Promise.reject({ kind: "offline" }),
    });
    await store.refresh();
    expect(store.snapshot()).toMatchObject({ status: "signed-in", user, error: { kind: "offline" } });
  });

  test("offline at first start without a known user is an error", async () => {
    const { store } = makeStore({ siteSession: async () => Promise.reject({ kind: "offline" }) });
    await store.refresh();
    expect(store.snapshot()).toMatchObject({ status: "error", user: null, error: { kind: "offline" } });
  });

  test("unauthenticated signs out and clears the error", async () => {
    const { store } = makeStore({
      siteSession: async () => ({ signedIn: true, user }),
      siteMe: async () => Promise.reject({ kind: "unauthenticated" }),
    });
    await store.refresh();
    expect(store.snapshot()).toEqual({ status: "signed-out", user: null, me: null, error: null, keyring: true });
  });

  test.each([
    ["a sign-in", "siteSession"],
    ["a sign-in", "siteMe"],
    ["a site-session event", "siteSession"],
  ])("a refresh answered after %s (waiting in %s) does not undo it", async (what, waitsIn) => {
    let release: () => void = () => {};
    const gate = new Promise<void>((resolve) => (release = resolve));
    const late = <T,>(value: T) => async () => {
      await gate;
      return value;
    };
    const { store, emit } = makeStore({
      siteSession: waitsIn === "siteSession" ? late({ signedIn: false, user: null }) : async () => ({ signedIn: true, user }),
      siteMe: late({ user: null }),
      siteLogin: async () => me,
    });
    store.subscribe(() => {});
    const before = store.refresh();
    if (what === "a sign-in") expect(await store.login("ada@example.com", "pw", "en")).toBe(true);
    else act(() => emit({ signedIn: true, user }));
    release();
    await before;
    expect(store.snapshot()).toMatchObject({ status: "signed-in", user });
  });

  test("of two refreshes only the later one applies", async () => {
    const answers = [
      { signedIn: false, user: null },
      { signedIn: true, user },
    ];
    const gates: (() => void)[] = [];
    const { store } = makeStore({
      siteSession: () =>
        new Promise((resolve) => {
          const answer = answers.shift();
          gates.push(() => resolve(answer));
        }),
      siteMe: async () => me,
    });
    const first = store.refresh();
    const second = store.refresh();
    gates[1]();
    await second;
    gates[0]();
    await first;
    expect(store.snapshot()).toEqual({ status: "signed-in", user, me, error: null, keyring: true });
  });

  test("a non-transient failure is an error even with a known user", async () => {
    const { store } = makeStore({
      siteSession: async () => ({ signedIn: true, user }),
      siteMe: async () => Promise.reject({ kind: "server", status: 500 }),
    });
    await store.refresh();
    expect(store.snapshot()).toMatchObject({ status: "error", error: { kind: "server" } });
  });
});

describe("sign-in and events", () => {
  test("login passes through signing-in; failure keeps the error", async () => {
    const { store } = makeStore({ siteLogin: async () => Promise.reject({ kind: "wrongCredentials" }) });
    const statuses: string[] = [];
    store.subscribe(() => statuses.push(store.snapshot().status));
    // The first subscription starts a refresh; let it settle on its own failure.
    await Promise.resolve();
    statuses.length = 0;
    expect(await store.login("a@b.co", "pw", "en")).toBe(false);
    expect(statuses).toEqual(["signing-in", "signed-out"]);
    expect(store.snapshot().error).toEqual({ kind: "wrongCredentials" });
  });

  test("register answers true with the new user", async () => {
    const { store } = makeStore({ siteRegister: async () => ({ user: { ...user, emailVerified: false } }) });
    expect(await store.register({ name: "Ada", email: "ada@example.com", password: "x", locale: "tr" })).toBe(true);
    expect(store.snapshot()).toMatchObject({ status: "signed-in", user: { emailVerified: false } });
  });

  test("logout signs out even when the site fails", async () => {
    const { store } = makeStore({ siteLogin: async () => me, siteLogout: async () => Promise.reject({ kind: "offline" }) });
    await store.login("a", "b", "en");
    await store.logout();
    expect(store.snapshot()).toEqual({ status: "signed-out", user: null, me: null, error: null, keyring: true });
  });

  test("site-session events drive the state; signedIn without a user keeps the current one", async () => {
    const { store, emit } = makeStore({ siteSession: async () => ({ signedIn: false, user: null }) });
    store.subscribe(() => {});
    await Promise.resolve();
    emit({ signedIn: true, user });
    expect(store.snapshot()).toMatchObject({ status: "signed-in", user });
    emit({ signedIn: true, user: null });
    expect(store.snapshot().user).toBe(user);
    emit({ signedIn: false });
    expect(store.snapshot()).toMatchObject({ status: "signed-out", user: null, me: null });
  });

  test("a saved sign-in that waits for the keyring keeps the check going, then reads the account once it arrives", async () => {
    let opened = false;
    const { store, emit } = makeStore({
      siteSession: async () => (opened ? { signedIn: true, user: null } : { signedIn: false, user: null, pending: true }),
      siteMe: async () => me,
    });
    store.subscribe(() => {});
    expect(await store.refresh()).toBeNull();
    expect(store.snapshot()).toMatchObject({ status: "signing-in", user: null, keyring: true });
    opened = true;
    act(() => emit({ signedIn: true, user: null, protected: true }));
    await vi.waitFor(() => expect(store.snapshot()).toEqual({ status: "signed-in", user, me, error: null, keyring: true }));
  });

  test("a saved sign-in that the keyring could not open ends signed out, saying why", async () => {
    const { store, emit } = makeStore({ siteSession: async () => ({ signedIn: false, user: null, pending: true }) });
    store.subscribe(() => {});
    await store.refresh();
    emit({ signedIn: false, user: null, protected: true, keyring: false });
    expect(store.snapshot()).toMatchObject({ status: "signed-out", user: null, keyring: false });
  });

  test("verifyEmail keeps the current user when the answer has none; account update without user signs out", async () => {
    const { store } = makeStore({
      siteLogin: async () => me,
      siteVerifyEmail: async () => ({ user: null }),
      siteAccountUpdate: async () => ({ user: null }),
    });
    await store.login("a", "b", "en");
    const state = await store.verifyEmail("link");
    expect(state.user).toBe(user);
    await store.updateAccount({ action: "delete" });
    expect(store.snapshot().status).toBe("signed-out");
  });
});

describe("AccountList", () => {
  function List({ store, loader }: { store: SessionStoreImpl; loader: () => Promise<string[]> }) {
    const list = useAccountList(loader, (data) => data.length === 0, store);
    return (
      <div>
        <span data-testid="status">{list.status}</span>
        <span data-testid="data">{list.data?.join(",") ?? "none"}</span>
        <span data-testid="empty">{String(list.empty)}</span>
        <button onClick={list.reload}>reload</button>
      </div>
    );
  }

  test("signed out shows signed-out; a quick second reload wins over the first", async () => {
    const { store } = makeStore({ siteSession: async () => ({ signedIn: true, user }), siteMe: async () => me });
    const resolvers: ((value: string[]) => void)[] = [];
    const loader = () => new Promise<string[]>((resolve) => resolvers.push(resolve));
    render(<List store={store} loader={loader} />);
    expect(screen.getByTestId("status").textContent).toBe("signed-out");
    await act(async () => {
      await store.refresh();
    });
    expect(screen.getByTestId("status").textContent).toBe("loading");
    act(() => screen.getByText("reload").click());
    await act(async () => {
      resolvers[resolvers.length - 1](["second"]);
      resolvers[resolvers.length - 2]?.(["first"]);
    });
    expect(screen.getByTestId("data").textContent).toBe("second");
    expect(screen.getByTestId("status").textContent).toBe("ready");
  });

  test("another account's list never shows, not even while this account's loads", async () => {
    const bob: SiteUser = { ...user, id: "u2", name: "Bob", email: "bob@example.com" };
    let signedIn = user;
    const { store } = makeStore({
      siteSession: async () => ({ signedIn: true, user: signedIn }),
      siteMe: async () => ({ ...me, user: signedIn }),
    });
    await store.refresh();
    let answer: () => Promise<string[]> = async () => ["ada's"];
    render(<List store={store} loader={() => answer()} />);
    await act(async () => {});
    expect(screen.getByTestId("data").textContent).toBe("ada's");
    answer = () => new Promise<string[]>(() => {});
    signedIn = bob;
    await act(async () => {
      await store.refresh();
    });
    expect(screen.getByTestId("status").textContent).toBe("loading");
    expect(screen.getByTestId("data").textContent).toBe("none");
  });

  test("a failure keeps the previous data; an empty answer is empty", async () => {
    const { store } = makeStore({ siteSession: async () => ({ signedIn: true, user }), siteMe: async () => me });
    await store.refresh();
    let answer: () => Promise<string[]> = async () => ["a"];
    render(<List store={store} loader={() => answer()} />);
    await act(async () => {});
    expect(screen.getByTestId("data").textContent).toBe("a");
    answer = async () => Promise.reject({ kind: "offline" });
    await act(async () => screen.getByText("reload").click());
    expect(screen.getByTestId("status").textContent).toBe("error");
    expect(screen.getByTestId("data").textContent).toBe("a");
    answer = async () => [];
    await act(async () => screen.getByText("reload").click());
    expect(screen.getByTestId("empty").textContent).toBe("true");
  });
});
