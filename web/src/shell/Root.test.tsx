import { afterEach, describe, expect, test, vi } from "vitest";
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { App } from "../App";
import { ServicesProvider } from "../services";
import { createPreviewApi } from "../desktop/api";
import { BrowserPreview } from "../desktop/preview";
import { ada, hostServices, overviewFixture } from "../test/fakeServices";
import { useRoot } from "../navigation/rootContext";
import { bilingual, LanguageStore } from "../i18n/language";
import { makeItem } from "../test/fixtures";
import * as account from "../test/host-answers/account";
import { ownProfile } from "../test/host-answers/profile";
import { liveItem, resolvedItem } from "../test/host-answers/catalog";
import * as refusals from "../test/host-answers/refusals";
import { nextFrame } from "../test/nextFrame";
import type { ViewScreens } from "./Root";

afterEach(() => localStorage.clear());

const submitButton = () =>
  screen.getAllByRole("button", { name: "Sign in" }).find((button) => button.getAttribute("type") === "submit")!;

function signedIn(extra: Record<string, (args: Record<string, unknown>) => unknown> = {}) {
  return hostServices({
    site_session: () => ({ signedIn: true, user: ada }),
    site_me: () => ({ user: ada, credits: { total: 12 } }),
    overview: () => overviewFixture(),
    site_logout: () => ({ serverConfirmed: true }),
    ...extra,
  });
}

function renderApp(services: ReturnType<typeof hostServices>["services"], screens?: ViewScreens) {
  return render(
    <ServicesProvider services={services}>
      <App screens={screens} />
    </ServicesProvider>,
  );
}

describe("mode", () => {
  test("a restart with a stored session enters the workspace without the sign-in form", async () => {
    const { services } = signedIn();
    renderApp(services);
    expect(await screen.findByRole("button", { name: "Account menu, Ada" })).toBeInTheDocument();
    expect(screen.queryByRole("heading", { name: "Welcome back" })).toBeNull();
    // Outside macOS the page draws its own window buttons inside the host.
    expect(screen.getByRole("button", { name: "Close window" })).toBeInTheDocument();
    expect(await screen.findByRole("heading", { name: "Browse", level: 1 })).toBeVisible();
  });

  test("a stored session still waiting for the keyring shows no landing, and enters the workspace once it arrives", async () => {
    let opened = false;
    const { services, emit, invoke } = signedIn({
      site_session: () => (opened ? { signedIn: true, user: ada } : { signedIn: false, user: null, pending: true }),
    });
    renderApp(services);
    await waitFor(() => expect(invoke).toHaveBeenCalledWith("site_session", {}));
    await act(async () => {});
    expect(screen.queryByRole("heading", { name: "Welcome back" })).toBeNull();
    opened = true;
    act(() => emit("site-session", { signedIn: true, user: ada, protected: true }));
    expect(await screen.findByRole("button", { name: "Account menu, Ada" })).toBeInTheDocument();
    expect(screen.queryByRole("heading", { name: "Welcome back" })).toBeNull();
  });

  test("a session ended on the server shows the toast once and returns to the landing", async () => {
    const { services, emit } = signedIn();
    renderApp(services);
    await screen.findByRole("button", { name: "Account menu, Ada" });
    act(() => emit("site-session", { signedIn: false, user: null }));
    expect(await screen.findByText("Signed out. Please sign in again.")).toBeInTheDocument();
    expect(screen.getByRole("heading", { name: "Welcome back" })).toBeInTheDocument();
    act(() => emit("site-session", { signedIn: false, user: null }));
    expect(screen.getAllByText("Signed out. Please sign in again.")).toHaveLength(1);
  });

  test("a user's own sign-out shows no such toast", async () => {
    const user = userEvent.setup();
    const { services, invoke } = signedIn();
    renderApp(services);
    await user.click(await screen.findByRole("button", { name: "Account menu, Ada" }));
    await user.click(screen.getByRole("menuitem", { name: "Sign out" }));
    expect(await screen.findByRole("heading", { name: "Welcome back" })).toBeInTheDocument();
    expect(invoke).toHaveBeenCalledWith("site_logout", {});
    expect(screen.queryByText("Signed out. Please sign in again.")).toBeNull();
  });

  test("signing in with e-mail and password opens the workspace, its first page asked before it renders", async () => {
    const user = userEvent.setup();
    const firstPageAsked: boolean[] = [];
    const { services, invoke } = hostServices({
      site_session: () => ({ signedIn: false, user: null }),
      site_login: () => ({ user: ada }),
      overview: () => overviewFixture(),
      query_catalog: (args) => {
        if ((args.query as { sort: string }).sort === "recommended") firstPageAsked.push(document.querySelector(".workspace") !== null);
        return { items: [], total: 0, page: 0, pageSize: 40 };
      },
    });
    renderApp(services);
    await user.type(await screen.findByLabelText("Email"), " ada@example.com ");
    await user.type(screen.getByLabelText("Password"), "short");
    await user.click(submitButton());
    expect(invoke).toHaveBeenCalledWith("site_login", { email: "ada@example.com", password: "short", locale: "en" });
    expect(await screen.findByRole("button", { name: "Account menu, Ada" })).toBeInTheDocument();
    await waitFor(() => expect(screen.getByRole("heading", { name: "Browse", level: 1 })).toBeVisible());
    // Asked once, while the landing still showed; Browse took that answer.
    expect(firstPageAsked).toEqual([false]);
  });

  test("the site's not-available failure shows on the card", async () => {
    const user = userEvent.setup();
    const { services } = hostServices({
      site_session: () => ({ signedIn: false, user: null }),
      site_login: () => {
        throw { kind: "unavailable", code: "gecici" };
      },
      overview: () => overviewFixture(),
    });
    renderApp(services);
    await user.type(await screen.findByLabelText("Email"), "ada@example.com");
    await user.type(screen.getByLabelText("Password"), "whatever");
    await user.click(submitButton());
    expect(await screen.findByRole("alert")).toHaveTextContent("quvskills.com is taking a short break. Try again later.");
  });
});

describe("browser preview", () => {
  test("continue without an account opens the workspace as the local preview", async () => {
    const user = userEvent.setup();
    const fetchMock = vi.spyOn(globalThis, "fetch").mockResolvedValue(
      new Response(JSON.stringify({ generatedAt: "x", items: [] }), { status: 200 }),
    );
    try {
      render(<App />);
      await user.click(await screen.findByRole("button", { name: "Continue without an account" }));
      expect(await screen.findByRole("button", { name: "Account menu, Local preview" })).toBeInTheDocument();
      await user.click(screen.getByRole("button", { name: "Account menu, Local preview" }));
      expect(screen.getByRole("menuitem", { name: "Leave preview" })).toBeInTheDocument();
      expect(screen.queryByRole("menuitem", { name: "Messages" })).toBeNull();
      await user.click(screen.getByRole("menuitem", { name: "Leave preview" }));
      expect(await screen.findByRole("heading", { name: "Welcome back" })).toBeInTheDocument();
    } finally {
      fetchMock.mockRestore();
    }
  });
});

describe("workspace load", () => {
  test("a failed load shows the failure panel; Try again loads again", async () => {
    const user = userEvent.setup();
    let fail = true;
    const { services } = signedIn({
      overview: () => {
        if (fail) throw "state.json is broken";
        return overviewFixture();
      },
      open_folder: () => null,
    });
    renderApp(services);
    expect(await screen.findByRole("heading", { name: "The workspace could not load." })).toBeInTheDocument();
    expect(screen.getByText("state.json is broken")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Open workspace data folder" })).toBeInTheDocument();
    fail = false;
    await user.click(screen.getByRole("button", { name: "Try again" }));
    expect(await screen.findByRole("heading", { name: "Browse", level: 1 })).toBeVisible();
  });

  test("the other views mount, and send their requests, once Browse has its first catalog page", async () => {
    let answerPage: (page: unknown) => void = () => undefined;
    const firstPage = new Promise((resolve) => (answerPage = resolve));
    const { services, invoke } = signedIn({ query_catalog: () => firstPage });
    const { container } = renderApp(services);
    const sent = () => invoke.mock.calls.map(([name]) => name as string);
    const mounted = () => [...container.querySelectorAll<HTMLElement>("[data-view]")].map((view) => view.dataset.view).sort();
    await waitFor(() => expect(sent()).toContain("query_catalog"));
    expect(await screen.findByRole("heading", { name: "Browse", level: 1 })).toBeVisible();
    expect(mounted()).toEqual(["library"]);
    for (const name of ["site_support_desk", "site_my_topics"]) expect(sent()).not.toContain(name);

    act(() => answerPage({ items: [makeItem({ id: "one" })], total: 1, page: 0, pageSize: 40 }));
    await waitFor(() => expect(mounted()).toEqual(["account", "benchmark", "community", "developer", "explore", "library", "settings", "support"]));
    await waitFor(() => expect(sent()).toEqual(expect.arrayContaining(["site_support_desk", "site_my_topics"])));
  });

  // Every view stays mounted behind Browse; a search typed there, its query and its answer render the root, and
  // on a busy machine drawing every screen with it held the next keys back.
  test("a search typed into Browse, its query and its answer draw no other screen", async () => {
    const user = userEvent.setup();
    const drawn = { count: 0 };
    function CountedScreen() {
      useRoot();
      drawn.count += 1;
      return <p>{bilingual("Counted", "Sayıldı")}</p>;
    }
    const pages: Record<string, unknown> = {
      "": { items: [makeItem({ id: "one", name: "One" })], total: 1, page: 0, pageSize: 40 },
      pdf: { items: [makeItem({ id: "pdf", name: "Pdf tools" })], total: 1, page: 0, pageSize: 40 },
    };
    const { services } = signedIn({ query_catalog: (args) => pages[(args as { query: { search: string } }).query.search] });
    const { container } = renderApp(services, { benchmark: CountedScreen });
    await waitFor(() => expect(container.querySelector('[data-view="benchmark"]')).not.toBeNull());
    await screen.findByRole("article", { name: "One" });
    const before = drawn.count;
    await user.type(screen.getByRole("searchbox", { name: "Search the catalog" }), "pdf");
    await screen.findByRole("article", { name: "Pdf tools" });
    expect(drawn.count).toBe(before);
    // A screen that draws its texts without following the language itself still follows a switch.
    act(() => LanguageStore.setLanguage("tr"));
    expect(await screen.findByText("Sayıldı")).toBeInTheDocument();
    act(() => LanguageStore.setLanguage("en"));
  });

  test("a recovery warning shows its notice with the details", async () => {
    const { services } = signedIn({ overview: () => overviewFixture({ recoveryWarning: "pending change for claude" }) });
    renderApp(services);
    expect(await screen.findByText("An interrupted installation needs attention.")).toBeInTheDocument();
    expect(screen.getByText("pending change for claude")).toBeInTheDocument();
  });

  test("a recovery warning of a file the program may not remove, where the file system does not tell why, names both causes", async () => {
    const { services } = signedIn({ overview: () => overviewFixture({ recoveryWarning: refusals.leftoverWarningCauseUntold }) });
    renderApp(services);
    expect(await screen.findByText("An interrupted installation needs attention.")).toBeInTheDocument();
    expect(
      screen.getByText(
        "In the folder /home/ada, QUV skills cannot remove its unfinished file .tmpA1b2C3. The file holds only text QUV skills wrote; you may remove it yourself. Installs, removals and switches wait until it is gone. In the folder /home/ada, QUV skills cannot change .tmpA1b2C3, and the file system does not tell why: QUV skills may not write in the folder, or the file or the folder is marked immutable. Make the folder writable for the user that runs QUV skills, or clear the mark of the file and the folder (sudo chattr -i), then try again.",
      ),
    ).toBeInTheDocument();
    act(() => LanguageStore.setLanguage("tr"));
    expect(screen.getByText(refusals.leftoverWarningCauseUntold)).toBeInTheDocument();
    act(() => LanguageStore.setLanguage("en"));
  });

  test("a recovery warning of a file the program may not remove names it and says what to do, in both languages", async () => {
    const { services } = signedIn({ overview: () => overviewFixture({ recoveryWarning: refusals.leftoverWarning }) });
    renderApp(services);
    expect(await screen.findByText("An interrupted installation needs attention.")).toBeInTheDocument();
    expect(
      screen.getByText(
        "In the folder /home/ada, QUV skills cannot remove its unfinished file .tmpA1b2C3. The file holds only text QUV skills wrote; you may remove it yourself. Installs, removals and switches wait until it is gone. QUV skills may not write in the folder /home/ada. Make it writable for the user that runs QUV skills, then try again.",
      ),
    ).toBeInTheDocument();
    act(() => LanguageStore.setLanguage("tr"));
    expect(screen.getByText("Yarım kalan bir kurulumun kontrol edilmesi gerekiyor.")).toBeInTheDocument();
    expect(screen.getByText(refusals.leftoverWarning)).toBeInTheDocument();
    act(() => LanguageStore.setLanguage("en"));
  });
});

const deck = makeItem({ id: "deck", name: "Deck", repo: "o/deck", source: "https://github.com/o/deck" });

function Probe() {
  const root = useRoot();
  const [answers, setAnswers] = useState<string[]>([]);
  const ask = (verified: boolean) => {
    const run = verified ? root.requireVerified("Verify to post.") : root.requireAccount("Sign in to post.");
    void run.then((answer) => setAnswers((current) => [...current, String(answer)]));
  };
  return (
    <div>
      {["installed", "favorites", "messages", "nowhere", "support"].map((target) => (
        <button key={target} type="button" onClick={() => root.navigate(target)}>
          go {target}
        </button>
      ))}
      <button type="button" onClick={() => ask(false)}>
        ask account
      </button>
      <button type="button" onClick={() => ask(true)}>
        ask verified
      </button>
      <button type="button" onClick={() => root.openDetail(deck)}>
        open deck
      </button>
      <button type="button" onClick={() => void root.toggleFavorite("quv-live:deck")}>
        favourite live
      </button>
      <output data-testid="favorites">{root.overview?.favorites.join(",")}</output>
      <button type="button" onClick={() => root.showToast("first")}>
        toast first
      </button>
      <button type="button" onClick={() => root.showToast("second", true)}>
        toast second
      </button>
      <output data-testid="answers">{answers.join(",")}</output>
    </div>
  );
}

describe("navigation", () => {
  test.each([
    ["installed", "settings", null],
    ["messages", "community", "Messages"],
    ["nowhere", "library", null],
    ["favorites", "library", null],
  ])("navigating to %s shows %s", async (target, view, tray) => {
    const user = userEvent.setup();
    const { services } = signedIn();
    const { container } = renderApp(services, { library: Probe });
    await user.click(await screen.findByRole("button", { name: "go support" }));
    expect(container.querySelector('[data-view="library"]')).not.toBeVisible();
    // The probe lives in the hidden library view; a screen elsewhere would navigate the same way.
    fireEvent.click(screen.getByRole("button", { name: `go ${target}`, hidden: true }));
    await waitFor(() => expect(container.querySelector(`[data-view="${view}"]`)).toBeVisible());
    if (tray) {
      const nav = screen.getByRole("navigation", { name: "Community views" });
      expect(within(nav).getByRole("button", { name: tray })).toHaveAttribute("aria-current", "true");
    }
  });

  test("the dock switches tabs and an area chip closes back to the last tab", async () => {
    const user = userEvent.setup();
    const { services } = signedIn();
    renderApp(services, { library: Probe });
    await user.click(await screen.findByRole("button", { name: "Community" }));
    expect(screen.getByRole("heading", { name: "Community", level: 1 })).toBeVisible();
    await user.click(screen.getByRole("button", { name: "Account menu, Ada" }));
    await user.click(screen.getByRole("menuitem", { name: "Settings" }));
    expect(screen.getByRole("heading", { name: "Settings", level: 1 })).toBeVisible();
    await user.click(screen.getByRole("button", { name: "Close Settings" }));
    expect(screen.getByRole("heading", { name: "Community", level: 1 })).toBeVisible();
  });

  test.each(["Settings", "Help & support"])("%s opened from the account menu gives its title the focus, but not over a field clicked into before the frame", async (area) => {
    const user = userEvent.setup();
    const { services } = signedIn();
    renderApp(services, { library: Probe });
    const field = document.body.appendChild(document.createElement("input"));
    try {
      const choose = async () => {
        await user.click(await screen.findByRole("button", { name: "Account menu, Ada" }));
        // Dispatched at once: the area's frame cannot come between the choice and what the test does next.
        fireEvent.click(screen.getByRole("menuitem", { name: area }));
      };
      await choose();
      field.focus();
      await nextFrame();
      expect(field).toHaveFocus();
      await choose();
      await nextFrame();
      expect(screen.getByRole("heading", { name: area, level: 1 })).toHaveFocus();
    } finally {
      field.remove();
    }
  });

  test("Settings opened from the account menu stays on the section chosen in the tray before its first frame, its title focused", async () => {
    const user = userEvent.setup();
    const { services } = signedIn();
    const { container } = renderApp(services, { library: Probe });
    await user.click(await screen.findByRole("button", { name: "Account menu, Ada" }));
    // Dispatched at once: on a busy machine the area's first frame comes seconds after the choice.
    fireEvent.click(screen.getByRole("menuitem", { name: "Settings" }));
    // The settings page in a 600-pixel area, as the window lays it out; a focus that does not prevent it brings
    // its element into view, as browsers do.
    const main = container.querySelector<HTMLElement>("main.workspace-main")!;
    Object.defineProperties(main, { scrollHeight: { value: 3000 }, clientHeight: { value: 600 } });
    main.getBoundingClientRect = () => ({ top: 0, bottom: 600 }) as DOMRect;
    main.scrollTo = ((options: ScrollToOptions) => {
      main.scrollTop = options.top ?? 0;
      main.dispatchEvent(new Event("scroll"));
    }) as typeof main.scrollTo;
    const offsets: Record<string, number> = { "settings-title": 0, "settings-appearance": 100, "settings-agents": 900, "settings-reports": 1300, "settings-installed": 1800 };
    for (const [id, offset] of Object.entries(offsets)) document.getElementById(id)!.getBoundingClientRect = () => ({ top: offset - main.scrollTop }) as DOMRect;
    const native = HTMLElement.prototype.focus;
    const focus = vi.spyOn(HTMLElement.prototype, "focus").mockImplementation(function (this: HTMLElement, options?: FocusOptions) {
      native.call(this, options);
      if (!options?.preventScroll && main.contains(this)) main.scrollTo({ top: offsets[this.id] ?? 0 });
    });
    try {
      const tray = screen.getByRole("navigation", { name: "Settings views" });
      fireEvent.click(within(tray).getByRole("button", { name: "Installed tools" }));
      expect(main.scrollTop).toBe(1800 - 148);
      await nextFrame();
      expect(screen.getByRole("heading", { name: "Settings", level: 1 })).toHaveFocus();
      await nextFrame();
      expect(main.scrollTop).toBe(1800 - 148);
      expect(within(tray).getByRole("button", { name: "Installed tools" })).toHaveAttribute("aria-current", "true");
    } finally {
      focus.mockRestore();
    }
  });
});

describe("account gate", () => {
  test("inside the host the landing offers no local preview", async () => {
    const { services } = hostServices({ site_session: () => ({ signedIn: false, user: null }), overview: () => overviewFixture() });
    renderApp(services);
    expect(await screen.findByRole("heading", { name: "Welcome back" })).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Continue without an account" })).toBeNull();
  });

  test.each([
    ["closing answers both callers false", false, "false,false"],
    ["signing in answers both callers true", true, "true,true"],
  ])("two callers open one dialog; %s", async (_name, signIn, answers) => {
    const user = userEvent.setup();
    const { services } = hostServices({
      site_session: () => ({ signedIn: false, user: null }),
      site_login: () => ({ user: ada }),
    });
    const fetchMock = vi.spyOn(globalThis, "fetch").mockResolvedValue(new Response(JSON.stringify({ items: [] })));
    try {
      // The local preview workspace with a site that answers: the only way to reach the gate without a user.
      renderApp({ ...services, desktop: createPreviewApi(new BrowserPreview(fetch, [])) }, { library: Probe });
      await user.click(await screen.findByRole("button", { name: "Continue without an account" }));
      await user.click(await screen.findByRole("button", { name: "ask account" }));
      await user.click(screen.getByRole("button", { name: "ask account" }));
      const dialog = await screen.findByRole("dialog", { name: "Sign in to quvskills.com" });
      expect(screen.getAllByRole("dialog")).toHaveLength(1);
      expect(within(dialog).getByText("Sign in to post.")).toBeInTheDocument();
      if (signIn) {
        await user.type(within(dialog).getByLabelText("Email"), "ada@example.com");
        await user.type(within(dialog).getByLabelText("Password"), "pw");
        await user.click(within(dialog).getAllByRole("button", { name: "Sign in" }).find((b) => b.getAttribute("type") === "submit")!);
        expect(await screen.findByText("Signed in as Ada.")).toBeInTheDocument();
      } else {
        await user.click(within(dialog).getByRole("button", { name: "Close" }));
      }
      await waitFor(() => expect(screen.getByTestId("answers")).toHaveTextContent(answers));
    } finally {
      fetchMock.mockRestore();
    }
  });

  test("a verified user passes at once; an unverified one waits for the verify step", async () => {
    const user = userEvent.setup();
    const unverified = { ...ada, emailVerified: false };
    const { services } = signedIn({
      site_session: () => ({ signedIn: true, user: unverified }),
      site_me: () => ({ user: unverified }),
    });
    renderApp(services, { library: Probe });
    await user.click(await screen.findByRole("button", { name: "ask account" }));
    await waitFor(() => expect(screen.getByTestId("answers")).toHaveTextContent("true"));
    await user.click(screen.getByRole("button", { name: "ask verified" }));
    await user.click(screen.getByRole("button", { name: "ask verified" }));
    const dialog = await screen.findByRole("dialog", { name: "Verify your email" });
    expect(screen.getAllByRole("dialog")).toHaveLength(1);
    await user.click(within(dialog).getByRole("button", { name: "Close" }));
    await waitFor(() => expect(screen.getByTestId("answers")).toHaveTextContent("true,false,false"));
  });
});

describe("detail page", () => {
  test("opens the item's source page in its own script and closes with Alt+ArrowLeft", { timeout: 40_000 }, async () => {
    const user = userEvent.setup();
    const { services, invoke } = signedIn({
      source_read: (args) => {
        const envelope = (data: unknown) => ({ data, fetchedAt: 1, stale: false, warning: null });
        if (args.section === "overview") return envelope({ repo: "o/deck", root: "", revision: "a".repeat(40), url: "https://github.com/o/deck" });
        if (args.section === "files") return envelope([{ name: "SKILL.md", path: "SKILL.md", type: "file" }, { name: "README.md", path: "README.md", type: "file" }]);
        return envelope({ text: "# Deck\n\nShuffles [cards](https://example.com/c).", path: String(args.path) });
      },
    });
    const { container } = renderApp(services, { library: Probe });
    await user.click(await screen.findByRole("button", { name: "open deck" }));
    // The source page is a lazy script: loading it can take a while on a busy machine.
    expect(await screen.findByRole("link", { name: "cards" }, { timeout: 15000 })).toBeInTheDocument();
    expect(invoke).toHaveBeenCalledWith("source_read", { id: "deck", section: "overview", path: "", revision: "", page: 1, refresh: false });
    expect(invoke).toHaveBeenCalledWith("source_read", { id: "deck", section: "file", path: "README.md", revision: "a".repeat(40), page: 1, refresh: false });
    // The tray shows the page's sections.
    expect(within(screen.getByRole("navigation", { name: "Tool views" })).getByRole("button", { name: "Files" })).toBeInTheDocument();
    expect(container.querySelector('[data-view="library"]')).not.toBeVisible();
    expect(screen.getByRole("button", { name: "Back" })).toBeInTheDocument();
    expect(screen.getByText("Deck", { selector: ".dock-crumb-item span" })).toBeInTheDocument();
    fireEvent.keyDown(window, { key: "ArrowLeft", altKey: true });
    await waitFor(() => expect(container.querySelector('[data-view="library"]')).toBeVisible());
    expect(screen.queryByRole("link", { name: "cards" })).toBeNull();
  });
});

describe("favourites", () => {
  test.each([
    ["a shelf refusal undoes the local toggle and says why", { kind: "conflict", code: "raf-dolu" }, "", "Your shelf is full (200 skills)."],
    ["a transient shelf failure keeps the local change", { kind: "offline" }, "quv-live:deck", null],
  ])("%s", async (_name, shelfError, favorites, toast) => {
    const user = userEvent.setup();
    let list: string[] = [];
    const { services, invoke } = signedIn({
      toggle_favorite: (args) => {
        const id = String(args.id);
        list = list.includes(id) ? list.filter((f) => f !== id) : [...list, id];
        return list;
      },
      site_shelf_add: () => {
        throw shelfError;
      },
    });
    renderApp(services, { library: Probe });
    await user.click(await screen.findByRole("button", { name: "favourite live" }));
    await waitFor(() => expect(invoke).toHaveBeenCalledWith("site_shelf_add", { skill: "quv-live:deck" }));
    await waitFor(() => expect(screen.getByTestId("favorites").textContent).toBe(favorites));
    if (toast) expect(await screen.findByText(toast)).toBeInTheDocument();
  });
});

describe("shelf merge at sign-in", () => {
  test("adopts the shelf's desktop items once per address and says how many synced", async () => {
    const { services, invoke } = signedIn({
      overview: () => overviewFixture({ favorites: ["local-only"] }),
      site_shelf: () => [{ id: "deck", localId: "quv-live:deck", title: "Deck" }],
      add_favorites: (args) => ["local-only", ...(args.ids as string[])],
    });
    renderApp(services, { library: Probe });
    expect(await screen.findByText("Synced 1 favourite.", {}, { timeout: 15000 })).toBeInTheDocument();
    await waitFor(() => expect(screen.getByTestId("favorites").textContent).toBe("local-only,quv-live:deck"), { timeout: 15000 });
    expect(invoke).toHaveBeenCalledWith("add_favorites", { ids: ["quv-live:deck"] });
    expect(JSON.parse(window.localStorage.getItem("quv.site.shelf-merged") ?? "[]")).toEqual([ada.email.toLowerCase()]);
  });
});

describe("favourites of one account and another", () => {
  // The host keeps each account's favourites apart; these are what it answers for whoever it is signed in to.
  // The stand-in's account and the one created after it, as the host answers them.
  const bo = account.registered.user!;
  function twoAccounts() {
    let host: "ada" | "bo" | null = "ada";
    const favorites = { ada: ["quv-live:deck"], bo: [] as string[] };
    const fake = signedIn({
      site_session: () => (host ? { signedIn: true, user: host === "ada" ? account.me.user : bo } : { signedIn: false, user: null }),
      site_me: () => (host === "ada" ? account.me : host === "bo" ? account.registered : { user: null }),
      site_logout: () => {
        host = null;
        return { serverConfirmed: true };
      },
      site_register: () => {
        host = "bo";
        return account.registered;
      },
      overview: () => overviewFixture({ favorites: host ? favorites[host] : [] }),
      site_shelf: () => [],
      site_shelf_add: () => null,
    });
    return { ...fake, switchTo: (account: "ada" | "bo") => (host = account) };
  }

  test("when the session turns to another account, the favourites shown go at once and the merge waits for that account's own", async () => {
    const { services, invoke, emit, switchTo } = twoAccounts();
    renderApp(services, { library: Probe });
    await waitFor(() => expect(invoke).toHaveBeenCalledWith("site_shelf_add", { skill: "deck" }), { timeout: 15000 });
    const adds = invoke.mock.calls.filter(([name]) => name === "site_shelf_add").length;

    switchTo("bo");
    act(() => emit("site-session", { signedIn: true, user: bo, protected: true }));
    await waitFor(() => expect(JSON.parse(window.localStorage.getItem("quv.site.shelf-merged") ?? "[]")).toContain("bo@example.com"));
    expect(invoke.mock.calls.filter(([name]) => name === "site_shelf_add")).toHaveLength(adds);
    expect(screen.getByTestId("favorites")).toHaveTextContent(/^$/);
  });

  test("an account created after another signs out sees none of the other's favourites, and none reaches its shelf", async () => {
    const user = userEvent.setup();
    const { services, invoke } = twoAccounts();
    renderApp(services, { library: Probe });
    // Ada's own favourite goes to Ada's shelf at sign-in.
    await waitFor(() => expect(invoke).toHaveBeenCalledWith("site_shelf_add", { skill: "deck" }), { timeout: 15000 });
    expect(screen.getByTestId("favorites")).toHaveTextContent("quv-live:deck");

    await user.click(screen.getByRole("button", { name: "Account menu, Ada" }));
    await user.click(screen.getByRole("menuitem", { name: "Sign out" }));
    await user.click(await screen.findByRole("button", { name: "Create account" }));
    await user.type(screen.getByLabelText("Display name"), "Bo");
    await user.type(screen.getByLabelText("Email"), "bo@example.com");
    await user.type(screen.getByLabelText("Password"), "violet tractor mango sunrise");
    const addsBefore = invoke.mock.calls.filter(([name]) => name === "site_shelf_add").length;
    await user.click(screen.getAllByRole("button", { name: "Create account" }).find((button) => button.getAttribute("type") === "submit")!);
    expect(await screen.findByText("Account created. One more step: verify your email.")).toBeInTheDocument();

    // Bo's favourites are read; the sign-in merge runs with them, so nothing of Ada's is uploaded or synced.
    await waitFor(() => expect(invoke).toHaveBeenCalledWith("site_shelf", {}));
    await user.click(screen.getByRole("button", { name: "Continue without verifying" }));
    expect(await screen.findByRole("button", { name: /^Account menu, Bo/ })).toBeInTheDocument();
    await waitFor(() => expect(JSON.parse(window.localStorage.getItem("quv.site.shelf-merged") ?? "[]")).toContain("bo@example.com"));
    expect(invoke.mock.calls.filter(([name]) => name === "site_shelf_add")).toHaveLength(addsBefore);
    expect(screen.queryByText(/^Synced/)).toBeNull();
    expect(screen.getByTestId("favorites")).toHaveTextContent(/^$/);
  });
});

describe("toasts and keyboard", () => {
  test("a second toast replaces the first and gets its own 6.5 s", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    try {
      const { services } = signedIn();
      renderApp(services, { library: Probe });
      const first = await screen.findByRole("button", { name: "toast first" });
      fireEvent.click(first);
      act(() => vi.advanceTimersByTime(4000));
      fireEvent.click(screen.getByRole("button", { name: "toast second" }));
      expect(screen.queryByText("first")).toBeNull();
      expect(screen.getByRole("alert")).toHaveTextContent("second");
      act(() => vi.advanceTimersByTime(6000));
      expect(screen.getByText("second")).toBeInTheDocument();
      act(() => vi.advanceTimersByTime(600));
      expect(screen.queryByText("second")).toBeNull();
    } finally {
      vi.useRealTimers();
    }
  });

  test("Ctrl+K toggles the quick search in the workspace only", async () => {
    const { services } = signedIn();
    const { container } = renderApp(services);
    await screen.findByRole("button", { name: "Account menu, Ada" });
    const workspace = container.querySelector(".workspace")!;
    fireEvent.keyDown(window, { key: "k", ctrlKey: true });
    expect(workspace).toHaveAttribute("data-quick-search");
    fireEvent.keyDown(window, { key: "K", metaKey: true });
    expect(workspace).not.toHaveAttribute("data-quick-search");
  });
});

describe("language and theme", () => {
  test("switching to Turkish changes the card's texts without reload", async () => {
    const user = userEvent.setup();
    const { services } = hostServices({ site_session: () => ({ signedIn: false, user: null }), overview: () => overviewFixture() });
    renderApp(services);
    await user.click(await screen.findByRole("button", { name: "EN, Language: English. Switch to Turkish" }));
    expect(screen.getByRole("heading", { name: "Tekrar hoş geldin" })).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "GitHub ile devam et" })).toBeInTheDocument();
    expect(document.documentElement.lang).toBe("tr");
    expect(localStorage.getItem("quv.desktop.language")).toBe("tr");
  });

  test("the chrome's language button is named by what it shows and the other language, and switches the workspace", async () => {
    const user = userEvent.setup();
    const { services } = signedIn();
    renderApp(services);
    const button = await screen.findByRole("button", { name: "EN, Türkçeye geç" });
    expect(button.querySelector('[lang="tr"]')).toHaveTextContent("EN");
    await user.click(button);
    expect(await screen.findByRole("button", { name: "TR, Switch to English" })).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Göz at" })).toHaveAttribute("aria-current", "page");
  });

  test.each([
    ["in the window", false],
    ["in the browser preview", true],
  ])("the landing's theme toggle stores, applies and saves the opposite theme %s", async (_where, preview) => {
    const user = userEvent.setup();
    const { services, invoke } = hostServices({
      site_session: () => ({ signedIn: false, user: null }),
      overview: () => overviewFixture({ preferences: { theme: "system", layout: "list", target: "claude" } }),
      save_preferences: (args) => (args as { preferences: unknown }).preferences,
    });
    const fetchMock = vi.spyOn(globalThis, "fetch").mockResolvedValue(new Response(JSON.stringify({ items: [] })));
    try {
      const desktop = preview ? createPreviewApi(new BrowserPreview(fetch, [])) : services.desktop!;
      const saved = vi.spyOn(desktop, "preferences");
      renderApp({ ...services, desktop });
      await screen.findByRole("heading", { name: "Welcome back" });
      await user.click(screen.getByRole("button", { name: "Switch to dark theme" }));
      expect(await screen.findByRole("button", { name: "Switch to light theme" })).toBeInTheDocument();
      expect(document.documentElement.dataset.theme).toBe("dark");
      expect(localStorage.getItem("quv-theme")).toBe("dark");
      await waitFor(() => expect(saved).toHaveBeenLastCalledWith(expect.objectContaining({ theme: "dark" })));
      await user.click(screen.getByRole("button", { name: "Switch to light theme" }));
      expect(document.documentElement.dataset.theme).toBe("light");
      expect(localStorage.getItem("quv-theme")).toBe("light");
      await waitFor(() => expect(saved).toHaveBeenLastCalledWith(expect.objectContaining({ theme: "light" })));
      if (!preview) expect(invoke).toHaveBeenLastCalledWith("save_preferences", { preferences: { theme: "light", layout: "list", target: "claude" } });
    } finally {
      fetchMock.mockRestore();
    }
  });

  test("a theme chosen on the card before the workspace has loaded is saved once it has, over the workspace's own preferences, and the workspace opens in it", async () => {
    const user = userEvent.setup();
    // state.json as the host keeps it: the card's choice must land there, beside the layout and destination.
    let preferences = { theme: "light" as const, layout: "list" as const, target: "claude" };
    let loaded: () => void = () => undefined;
    const firstLoad = new Promise<void>((resolve) => (loaded = resolve));
    let signedInAs: typeof ada | null = null;
    const { services, invoke } = hostServices({
      site_session: () => ({ signedIn: signedInAs !== null, user: signedInAs }),
      site_me: () => ({ user: signedInAs }),
      site_login: () => {
        signedInAs = ada;
        return { user: ada };
      },
      overview: async () => {
        await firstLoad;
        return overviewFixture({ preferences });
      },
      save_preferences: (args) => (preferences = (args as { preferences: typeof preferences }).preferences),
    });
    renderApp(services);
    await user.click(await screen.findByRole("button", { name: "Switch to dark theme" }));
    expect(document.documentElement.dataset.theme).toBe("dark");
    expect(invoke).not.toHaveBeenCalledWith("save_preferences", expect.anything());

    loaded();
    await waitFor(() => expect(invoke).toHaveBeenCalledWith("save_preferences", { preferences: { theme: "dark", layout: "list", target: "claude" } }));
    await user.type(screen.getByLabelText("Email"), "ada@example.com");
    await user.type(screen.getByLabelText("Password"), "correct horse");
    await user.click(submitButton());
    expect(await screen.findByRole("button", { name: "Account menu, Ada" })).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Switch to light theme" })).toBeInTheDocument();
    expect(document.documentElement.dataset.theme).toBe("dark");
    expect(localStorage.getItem("quv-theme")).toBe("dark");
    expect(preferences).toEqual({ theme: "dark", layout: "list", target: "claude" });
  });

  test("after the session ends, the landing keeps the workspace's theme", async () => {
    const { services, emit } = signedIn({
      overview: () => overviewFixture({ preferences: { theme: "dark", layout: "grid", target: "" } }),
    });
    renderApp(services);
    await screen.findByRole("button", { name: "Account menu, Ada" });
    await waitFor(() => expect(document.documentElement.dataset.theme).toBe("dark"));
    act(() => emit("site-session", { signedIn: false, user: null }));
    expect(await screen.findByRole("heading", { name: "Welcome back" })).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Switch to light theme" })).toBeInTheDocument();
    expect(document.documentElement.dataset.theme).toBe("dark");
    expect(localStorage.getItem("quv-theme")).toBe("dark");
  });

  test("the workspace theme toggle saves the opposite theme as a preference", async () => {
    const user = userEvent.setup();
    const { services, invoke } = signedIn({
      overview: () => overviewFixture({ preferences: { theme: "light", layout: "grid", target: "claude" } }),
      save_preferences: (args) => (args as { preferences: unknown }).preferences,
    });
    renderApp(services);
    const toggle = await screen.findByRole("button", { name: "Switch to dark theme" });
    await waitFor(() => expect(toggle).toBeEnabled());
    await user.click(toggle);
    expect(invoke).toHaveBeenCalledWith("save_preferences", { preferences: { theme: "dark", layout: "grid", target: "claude" } });
    expect(await screen.findByRole("button", { name: "Switch to light theme" })).toBeInTheDocument();
    expect(document.documentElement.dataset.theme).toBe("dark");
    expect(localStorage.getItem("quv-theme")).toBe("dark");
  });
});

describe("item sheet, tools and links", () => {
  // A site item of the live catalog's first page, which comes without its install recipe.
  const live = liveItem;

  function ItemProbe() {
    const root = useRoot();
    return (
      <div>
        <button type="button" onClick={() => root.openItem(live)}>
          sheet live
        </button>
        <button type="button" onClick={() => void root.openTool("nothing-here")}>
          tool missing
        </button>
        <button type="button" onClick={() => void root.openTool("quv-pick:no-such-pick")}>
          tool other
        </button>
        <button type="button" onClick={() => root.openLink("https://quvskills.com/k/deck")}>
          link site
        </button>
        <button type="button" onClick={() => root.openLink("https://example.com/x")}>
          link outside
        </button>
        <button type="button" onClick={() => root.openLink("https://quvskills.com/c/ada?kayit=0f8fad5b-d9cb-469f-a165-70867728950e")}>
          link ticket
        </button>
      </div>
    );
  }

  test("a live item without a recipe is checked while its sheet shows, then carries the recipe found", async () => {
    const user = userEvent.setup();
    let answer: (item: unknown) => void = () => {};
    const { services, invoke } = signedIn({
      resolve_catalog_item: () => new Promise((resolve) => (answer = resolve)),
      site_skill_updates: () => [],
    });
    renderApp(services, { library: ItemProbe });
    await user.click(await screen.findByRole("button", { name: "sheet live" }));
    expect(await screen.findByText("Checking the publisher’s install recipe…")).toBeInTheDocument();
    expect(screen.getByText("QUV catalog")).toBeInTheDocument();
    await act(async () => answer(resolvedItem));
    expect(await screen.findByText("Registry recipe")).toBeInTheDocument();
    expect(screen.queryByText("Checking the publisher’s install recipe…")).toBeNull();
    expect(invoke).toHaveBeenCalledWith("resolve_catalog_item", { id: live.id });
    expect(invoke).toHaveBeenCalledWith("site_skill_updates", { skill: `k:${live.id.slice("quv-live:".length)}` });
  });

  test("a failed recipe check offers Retry, which checks again", async () => {
    const user = userEvent.setup();
    let calls = 0;
    const { services } = signedIn({
      resolve_catalog_item: () => {
        calls++;
        throw "GitHub could not be reached.";
      },
      site_skill_updates: () => [],
    });
    renderApp(services, { library: ItemProbe });
    await user.click(await screen.findByRole("button", { name: "sheet live" }));
    expect(await screen.findByText("Could not check the install recipe.")).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Retry" }));
    await waitFor(() => expect(calls).toBe(2));
  });

  test.each([
    ["tool missing", "This tool could not be found."],
    ["tool other", "This tool could not be found."],
  ])("%s shows %s", async (button, toast) => {
    const user = userEvent.setup();
    const { services, invoke } = signedIn({
      get_item: () => {
        throw "Catalog entry was not found.";
      },
    });
    renderApp(services, { library: ItemProbe });
    await user.click(await screen.findByRole("button", { name: button }));
    expect(await screen.findByText(toast)).toBeInTheDocument();
    if (button === "tool missing") expect(invoke).toHaveBeenCalledWith("get_item", { id: "quv-live:nothing-here" });
  });

  test("a site page opens in the site window; another address asks first and then opens in the browser", async () => {
    const user = userEvent.setup();
    const { services, invoke } = signedIn({ site_flow_open: () => "flow", open_document_link: () => undefined });
    renderApp(services, { library: ItemProbe });
    await user.click(await screen.findByRole("button", { name: "link site" }));
    await waitFor(() => expect(invoke).toHaveBeenCalledWith("site_flow_open", { request: { kind: "page", path: "k/deck" } }));
    await user.click(screen.getByRole("button", { name: "link outside" }));
    expect(await screen.findByRole("button", { name: "Stay in QUV skills" })).toHaveFocus();
    await user.click(screen.getByRole("button", { name: "Open in browser" }));
    await waitFor(() => expect(invoke).toHaveBeenCalledWith("open_document_link", { url: "https://example.com/x" }));
  });

  test("a support link opens its ticket in the support area", async () => {
    const user = userEvent.setup();
    const { services, invoke } = signedIn({
      site_support_desk: () => ({ tickets: [], reports: [] }),
      site_ticket: () => {
        throw { kind: "notFound" };
      },
    });
    const { container } = renderApp(services, { library: ItemProbe });
    await user.click(await screen.findByRole("button", { name: "link ticket" }));
    await waitFor(() => expect(container.querySelector('[data-view="support"]')).toBeVisible());
    await waitFor(() => expect(invoke).toHaveBeenCalledWith("site_ticket", { id: "0f8fad5b-d9cb-469f-a165-70867728950e" }));
    expect(await screen.findByText("Request not found")).toBeInTheDocument();
  });
});

describe("people links", () => {
  function PeopleLinkProbe() {
    const root = useRoot();
    return (
      <button type="button" onClick={() => root.openLink("https://quvskills.com/u/ece")}>
        person link
      </button>
    );
  }

  test("a profile address opens that person's profile in the people area", async () => {
    const user = userEvent.setup();
    const { services, invoke } = signedIn({
      site_people_profile: () => ({ id: "u9", name: "Ece Yıldız", handle: "ece", rel: { state: "none", mine: null }, can: { connect: true } }),
      site_people_connections: () => ({ items: [], next: null }),
      site_badges: () => [],
    });
    renderApp(services, { library: PeopleLinkProbe });
    await user.click(await screen.findByRole("button", { name: "person link" }));
    expect(await screen.findByRole("heading", { name: /Ece Yıldız/ })).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Connect" })).toBeInTheDocument();
    expect(invoke).toHaveBeenCalledWith("site_people_profile", { key: "ece" });
    expect(invoke.mock.calls.map(([name]) => String(name)).filter((name) => name.startsWith("open"))).toEqual([]);
  });
});

describe("People in the tray", () => {
  // A dock 600 pixels wide leaves room for two of Community's six views beside the "More" menu, which
  // then holds People; without widths (jsdom's own) every view fits.
  const layouts = {
    "shown in the tray": () => undefined,
    "held in its More menu": () =>
      vi.spyOn(HTMLElement.prototype, "offsetWidth", "get").mockImplementation(function (this: HTMLElement) {
        return this.classList.contains("dock") ? 600 : this.parentElement?.classList.contains("tray-measure") ? 200 : 0;
      }),
  };

  test.each(Object.keys(layouts) as (keyof typeof layouts)[])("after one's own profile, People %s opens the people directory", async (layout) => {
    const restore = layouts[layout]();
    try {
      const user = userEvent.setup();
      const { services } = signedIn({ site_people_profile: () => ownProfile, site_people_connections: () => ({ items: [], next: null }), site_badges: () => [] });
      renderApp(services);
      await user.click(await screen.findByRole("button", { name: "Account menu, Ada" }));
      await user.click(screen.getByRole("menuitem", { name: "Your profile" }));
      await waitFor(() => expect(screen.getByRole("heading", { name: /Ada/ })).toBeVisible());
      expect(screen.queryByRole("heading", { name: "People", level: 1 })).toBeNull();
      await user.click(screen.getByRole("button", { name: "Browse" }));
      await user.click(screen.getByRole("button", { name: "Community" }));
      const tray = screen.getByRole("navigation", { name: "Community views" });
      // Held in the menu, People is the menu's button, which reads the current view's name.
      expect(within(tray).getByRole("button", { name: "People" }).getAttribute("aria-haspopup")).toBe(layout === "held in its More menu" ? "menu" : null);
      await user.click(within(tray).getByRole("button", { name: "People" }));
      expect(await screen.findByRole("heading", { name: "People", level: 1 })).toBeVisible();
    } finally {
      restore?.mockRestore();
    }
  });
});

describe("the dock's install button on an item page", () => {
  test("it installs on the page's chosen agents, then reads installing", async () => {
    const user = userEvent.setup();
    const claude = { id: "claude", name: "Claude Code", detected: true, evidence: "", skillCount: 0, root: "", skills: "~/.claude/skills", config: "", binary: null, command: "" };
    let finish: (value: unknown) => void = () => {};
    const { services, invoke } = signedIn({
      overview: () => overviewFixture({ agents: [claude], preferences: { theme: "system", layout: "grid", target: "claude" } }),
      source_read: () => Promise.reject("offline"),
      install_item: () => new Promise((resolve) => (finish = resolve)),
    });
    const { container } = renderApp(services, { library: Probe });
    await user.click(await screen.findByRole("button", { name: "open deck" }));
    const crumb = await waitFor(() => {
      const button = container.querySelector<HTMLButtonElement>("button.crumb-install");
      expect(button).not.toBeNull();
      return button!;
    });
    expect(crumb).toHaveTextContent("Install");
    await user.click(crumb);
    await waitFor(() => expect(invoke).toHaveBeenCalledWith("install_item", { id: "deck", agentId: "claude" }, expect.any(String)));
    expect(await screen.findByRole("img", { name: /Installing Deck/ })).toBeInTheDocument();
    await act(async () => finish({ id: "r", itemId: "deck", agentId: "claude" }));
  });

  test("on the page of an item installed in every chosen agent it reads installed, and Install comes back once another agent is chosen", async () => {
    const user = userEvent.setup();
    const agent = (id: string, name: string) => ({ id, name, detected: true, evidence: "", skillCount: 0, root: "", skills: `~/.${id}/skills`, config: "", binary: null, command: "" });
    const { services } = signedIn({
      overview: () =>
        overviewFixture({
          agents: [agent("claude", "Claude Code"), agent("gemini", "Gemini CLI")],
          installed: [{ id: "r1", itemId: "deck", agentId: "claude", name: "Deck" }],
          preferences: { theme: "system", layout: "grid", target: "claude" },
        }),
      source_read: () => Promise.reject("offline"),
    });
    const { container } = renderApp(services, { library: Probe });
    await user.click(await screen.findByRole("button", { name: "open deck" }));
    expect(await screen.findByRole("img", { name: "Deck is installed" })).toHaveTextContent("Installed");
    expect(container.querySelector("button.crumb-install")).toBeNull();

    await user.click(await screen.findByRole("checkbox", { name: /Gemini CLI/ }));
    await waitFor(() => expect(container.querySelector("button.crumb-install")).toHaveTextContent("Install"));
  });
});
