import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, test, vi } from "vitest";
import { ServicesProvider } from "../services";
import { ada, hostServices } from "../test/fakeServices";
import type { SiteUser } from "../site/models";
import { DeveloperPortal } from "./DeveloperPortal";
import { createDraft, headerFields, updateDraft, type Draft } from "./draft";
import { skillRows } from "./rows";
import { replaceBody } from "./skillFile";
import { DraftStore, DRAFTS_KEY } from "./store";

afterEach(() => {
  vi.useRealTimers();
  window.localStorage.clear();
});

const BODY = "# PDF tools\n\nOpen the file, read every page and report what it says.\n";

function readyDraft(patch: Partial<Draft> = {}): Draft {
  const draft = updateDraft(createDraft("write"), { title: "PDF tools", summary: "Reads PDF files well." }, true);
  return { ...draft, skill: replaceBody(draft.skill, BODY, headerFields(draft)), ...patch };
}

async function show(table: Record<string, (args: Record<string, unknown>) => unknown>, user: SiteUser | null = ada, withHandler = true) {
  const fake = hostServices({
    site_session: () => ({ signedIn: user !== null, user }),
    site_me: () => ({ user }),
    site_my_products: () => ({ submissions: [], products: [], productsNeedVerification: false }),
    site_my_updates: () => [],
    query_catalog: () => ({ items: [], total: 0 }),
    ...table,
  });
  const signIn = vi.fn(async () => true);
  const view = render(
    <ServicesProvider services={fake.services}>
      <DeveloperPortal signIn={withHandler ? signIn : undefined} />
    </ServicesProvider>,
  );
  await act(async () => {
    await fake.services.session!.refresh();
  });
  return { ...fake, signIn, view };
}

const calls = (invoke: ReturnType<typeof vi.fn>, name: string) => invoke.mock.calls.filter(([command]) => command === name).map(([, args]) => args);

describe("rows of Your skills", () => {
  const paid = readyDraft({ pricing: "paid", productId: "p1", submittedAt: 1000, updatedAt: 2000 });

  test.each([
    ["no site status yet: an edited paid draft is a draft again", [], "draft", "continue"],
    ["the site reports a status: in review", [{ id: "p1", title: "PDF", status: "review" }], "review", "view"],
    ["the site asks for changes", [{ id: "p1", title: "PDF", status: "rejected" }], "changes", "fix"],
  ])("%s", (_name, products, status, action) => {
    const [row] = skillRows([paid], { submissions: [], products });
    expect(row).toMatchObject({ key: `d:${paid.id}`, status, action, kind: "paid" });
  });

  test("unclaimed submissions and products get rows of their own; changes first, then newest", () => {
    const free = readyDraft({ repo: "https://github.com/Me/Tool", submittedAt: 10, updatedAt: 10 });
    const rows = skillRows([free, createDraft("write")], {
      submissions: [
        { repo: "me/tool", status: "live", at: 50 },
        { repo: "me/other", status: "review", at: 40 },
      ],
      products: [{ id: "p9", title: "Old", status: "rejected", updatedAt: 1 }],
    });
    expect(rows.map((row) => [row.key, row.status])).toEqual([
      ["p:p9", "changes"],
      ["s:me/other", "review"],
      [`d:${free.id}`, "live"],
    ]);
  });
});

describe("publishing", () => {
  test("a paid draft waits on a seller application under review; switched to free it goes out as a repository", async () => {
    const draft = readyDraft({ pricing: "paid", repo: "Me/Tool" });
    DraftStore.save([draft]);
    const { invoke } = await show({
      site_developer: () => ({ status: "basvuru" }),
      site_submit_free: (args) => ({ repo: args.repo }),
    });
    fireEvent.click(await screen.findByRole("button", { name: /PDF tools/ }));
    expect(await screen.findByText("Your seller application is being reviewed")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Publish" }));
    expect(calls(invoke, "site_submit_paid")).toEqual([]);

    fireEvent.click(screen.getByRole("radio", { name: /^Free/ }));
    fireEvent.click(screen.getByRole("button", { name: "Publish" }));
    expect(await screen.findByRole("heading", { name: "Sent for review" })).toBeInTheDocument();
    expect(calls(invoke, "site_submit_free")).toEqual([{ repo: "me/tool", note: "PDF tools: Reads PDF files well.", agents: draft.agents }]);
    await waitFor(() => expect((JSON.parse(window.localStorage.getItem(DRAFTS_KEY) ?? "[]") as Draft[])[0].submittedAt).not.toBeNull());
  });

  test("a local problem stops publishing and focuses its Fix; Fix moves to the field it names", async () => {
    DraftStore.save([readyDraft({ repo: "" })]);
    const { invoke } = await show({});
    fireEvent.click(await screen.findByRole("button", { name: /PDF tools/ }));
    const publish = await screen.findByRole("button", { name: "Publish" });
    fireEvent.click(publish);
    const fix = screen.getByRole("button", { name: "Fix" });
    expect(fix).toHaveFocus();
    fireEvent.click(fix);
    expect(screen.getByLabelText("Your public GitHub repository")).toHaveFocus();
    expect(calls(invoke, "site_submit_free")).toEqual([]);
  });

  test("a scan refusal from the site becomes three problems at step 2", async () => {
    DraftStore.save([readyDraft({ repo: "me/tool" })]);
    const findings = [1, 2, 3, 4].map((line) => ({ label: "AWS access key", path: "SKILL.md", line }));
    await show({
      site_submit_free: () => {
        throw { kind: "validation", code: "tarama", detail: { findings } };
      },
    });
    fireEvent.click(await screen.findByRole("button", { name: /PDF tools/ }));
    fireEvent.click(await screen.findByRole("button", { name: "Publish" }));
    const fixes = await screen.findAllByRole("button", { name: "Fix" });
    expect(fixes).toHaveLength(3);
    expect(screen.getAllByText(/The safety check found something/)).toHaveLength(3);
  });

  test("signed out, step 3 shows the sign-in gate and publishing focuses it", async () => {
    DraftStore.save([readyDraft({ repo: "me/tool" })]);
    const { signIn } = await show({}, null);
    fireEvent.click(await screen.findByRole("button", { name: /PDF tools/ }));
    fireEvent.click(await screen.findByRole("button", { name: "Publish" }));
    const gate = screen.getByRole("heading", { name: "Sign in to publish" }).parentElement!;
    const button = within(gate).getByRole("button", { name: "Sign in" });
    expect(button).toHaveFocus();
    fireEvent.click(button);
    expect(signIn).toHaveBeenCalled();
  });
});

describe("the portal's own sign-in form", () => {
  /** A signed-out start whose site_login signs Ada in, as the root mounts the portal (no handler). */
  async function signedOut(table: Record<string, (args: Record<string, unknown>) => unknown> = {}) {
    let user: SiteUser | null = null;
    return show(
      {
        site_session: () => ({ signedIn: user !== null, user }),
        site_me: () => ({ user }),
        site_login: () => {
          user = ada;
          return { user: ada };
        },
        ...table,
      },
      null,
      false,
    );
  }

  test("publishing focuses the gate's e-mail; after signing in there the draft goes out", async () => {
    DraftStore.save([readyDraft({ repo: "https://github.com/me/tool" })]);
    const { invoke } = await signedOut({ site_submit_free: () => ({}) });
    fireEvent.click(await screen.findByRole("button", { name: /PDF tools/ }));
    fireEvent.click(await screen.findByRole("button", { name: "Publish" }));
    const gate = screen.getByRole("heading", { name: "Sign in to publish" }).parentElement!;
    expect(within(gate).getByText("Publishing sends your skill to your quvskills.com account. Your work is saved on this computer meanwhile.")).toBeInTheDocument();
    const email = within(gate).getByLabelText("E-mail");
    expect(email).toHaveFocus();
    fireEvent.change(email, { target: { value: " ada@example.com" } });
    fireEvent.change(within(gate).getByLabelText("Password"), { target: { value: "pw" } });
    fireEvent.click(within(gate).getByRole("button", { name: "Sign in" }));
    await waitFor(() => expect(screen.queryByRole("heading", { name: "Sign in to publish" })).toBeNull());
    expect(invoke).toHaveBeenCalledWith("site_login", { email: "ada@example.com", password: "pw", locale: "en" });
    fireEvent.click(screen.getByRole("button", { name: "Publish" }));
    expect(await screen.findByText("Sent for review")).toBeInTheDocument();
    expect(calls(invoke, "site_submit_free")).toEqual([{ repo: "me/tool", note: "PDF tools: Reads PDF files well.", agents: expect.any(Array) }]);
  });

  test("a refused sign-in at the gate keeps the form with the site's message", async () => {
    DraftStore.save([readyDraft({ repo: "me/tool" })]);
    await signedOut({
      site_login: () => {
        throw { kind: "wrongCredentials" };
      },
    });
    fireEvent.click(await screen.findByRole("button", { name: /PDF tools/ }));
    fireEvent.click(await screen.findByRole("button", { name: "Publish" }));
    const gate = () => screen.getByRole("heading", { name: "Sign in to publish" }).parentElement!;
    fireEvent.change(within(gate()).getByLabelText("E-mail"), { target: { value: "ada@example.com" } });
    fireEvent.change(within(gate()).getByLabelText("Password"), { target: { value: "nope" } });
    fireEvent.click(within(gate()).getByRole("button", { name: "Sign in" }));
    expect(await within(gate()).findByText("Email or password is wrong.")).toBeInTheDocument();
    expect(within(gate()).getByLabelText("Password")).toHaveValue("nope");
  });

  test("Sign in on the home screen opens a dialog with the gate; signing in closes it and lists what was shared", async () => {
    await signedOut({ site_my_products: () => ({ submissions: [{ repo: "me/old-tool", status: "live", at: 5 }], products: [] }) });
    const note = screen.getByText(/Shared skills before\? Sign in to see them here\./);
    fireEvent.click(within(note).getByRole("button", { name: "Sign in" }));
    const dialog = await screen.findByRole("dialog");
    expect(within(dialog).getByText("See the skills you shared and publish new ones without leaving the app.")).toBeInTheDocument();
    expect(within(dialog).getByLabelText("E-mail")).toHaveFocus();
    fireEvent.change(within(dialog).getByLabelText("E-mail"), { target: { value: "ada@example.com" } });
    fireEvent.change(within(dialog).getByLabelText("Password"), { target: { value: "pw" } });
    fireEvent.click(within(dialog).getByRole("button", { name: "Sign in" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(await screen.findByText("old-tool")).toBeInTheDocument();
  });
});

describe("exporting in the desktop window", () => {
  test("the files go to the host's download folder, SKILL.md first", async () => {
    const draft = readyDraft({ repo: "", files: [{ id: "f", path: "docs/ref.md", content: "ref" }] });
    DraftStore.save([draft]);
    const { invoke } = await show({ save_download: (args) => `/home/u/Downloads/${String(args.name)}` });
    fireEvent.click(await screen.findByRole("button", { name: /PDF tools/ }));
    fireEvent.click(await screen.findByRole("button", { name: "Download your skill files" }));
    expect(await screen.findByText("SKILL.md and 1 file are downloading.")).toBeInTheDocument();
    await waitFor(() => expect(calls(invoke, "save_download")).toHaveLength(2));
    expect(calls(invoke, "save_download")).toEqual([
      { name: "pdf-tools-SKILL.md", text: draft.skill },
      { name: "ref.md", text: "ref" },
    ]);
  });
});

describe("drafts on this computer", () => {
  test("writing a new skill saves after a pause; a refused write shows Not saved", async () => {
    await show({});
    vi.useFakeTimers();
    fireEvent.click(screen.getByRole("button", { name: /Write a new skill/ }));
    fireEvent.change(screen.getByLabelText("Name"), { target: { value: "Çözüm Ustası!" } });
    expect(screen.getByText("Saving…")).toBeInTheDocument();
    act(() => {
      vi.advanceTimersByTime(250);
    });
    expect(screen.getByText("Saved")).toBeInTheDocument();
    expect(DraftStore.load()[0]).toMatchObject({ title: "Çözüm Ustası!", slug: "cozum-ustasi" });

    const setItem = vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    fireEvent.change(screen.getByLabelText("Name"), { target: { value: "Other" } });
    act(() => {
      vi.advanceTimersByTime(250);
    });
    expect(screen.getByText("Not saved")).toHaveAttribute("title", "Storage is unavailable; changes stay in this window only.");
    setItem.mockRestore();
  });

  test("a blank draft is dropped when leaving the flow", async () => {
    await show({});
    fireEvent.click(screen.getByRole("button", { name: /Write a new skill/ }));
    fireEvent.click(screen.getByRole("button", { name: "Your skills" }));
    await waitFor(() => expect(screen.getByRole("heading", { name: "Developer portal" })).toHaveFocus());
    expect(screen.queryByRole("button", { name: /Untitled skill/ })).toBeNull();
  });
});
