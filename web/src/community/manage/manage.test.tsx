import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { PictureTools } from "../../lib/preparePicture";
import { createSiteLayer } from "../../site/call";
import { formatShortDate } from "../../i18n/format";
import { RootContext, type RootOps } from "../../navigation/rootContext";
import { fakeHost } from "../../test/fakeServices";
import { manageCommands } from "./api";
import { CommunityDetailsForm } from "./CommunityDetailsForm";
import { ConfirmDialog } from "./ConfirmDialog";
import { ModeratorTeam } from "./ModeratorTeam";
import { ManagePageCache } from "./pageCache";
import { PicturePicker } from "./PicturePicker";

type Handler = (args: Record<string, unknown>) => unknown;

function commandsOver(table: Record<string, Handler>) {
  const host = fakeHost(table);
  const commands = manageCommands(createSiteLayer(host.bridge).siteCall);
  const sent = (name: string) => host.invoke.mock.calls.filter(([command]) => command === name).map(([, args]) => args);
  return { commands, sent };
}

const settle = () => act(() => vi.advanceTimersByTimeAsync(0));

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const community = { id: "c1", slug: "ada-club", name: "Ada Club", about: "About us", rules: "Be kind", category: "kod", agents: ["claude"], visibility: "acik", slow: 0 };

describe("CommunityDetailsForm", () => {
  it("sends the rules alone when only they changed, then reports the save", async () => {
    const { commands, sent } = commandsOver({ site_manage_edit: () => null });
    const saved = vi.fn();
    render(<CommunityDetailsForm community={community} owner frozen={false} commands={commands} onSaved={saved} />);
    const save = screen.getByRole("button", { name: "Save changes" }) as HTMLButtonElement;
    expect(save.disabled).toBe(true);
    fireEvent.change(screen.getByLabelText(/Rules/), { target: { value: "Be kind. No spam." } });
    fireEvent.click(save);
    await settle();
    expect(sent("site_manage_edit")).toEqual([{ id: "c1", edit: { rules: "Be kind. No spam." } }]);
    expect(saved).toHaveBeenCalledWith("Changes saved.");
  });

  it("shows a check's message and sends nothing, and puts the site's field error on its field", async () => {
    const { commands, sent } = commandsOver({
      site_manage_edit: () => {
        throw { kind: "validation", code: "ayrilmis", field: "name" };
      },
    });
    render(<CommunityDetailsForm community={community} owner frozen={false} commands={commands} onSaved={vi.fn()} />);
    fireEvent.change(screen.getByLabelText(/^Name/), { target: { value: "ab" } });
    fireEvent.click(screen.getByRole("button", { name: "Save changes" }));
    await settle();
    expect(screen.getByText("At least 3 characters.")).toBeTruthy();
    expect(sent("site_manage_edit")).toEqual([]);
    fireEvent.change(screen.getByLabelText(/^Name/), { target: { value: "Admin Club" } });
    fireEvent.click(screen.getByRole("button", { name: "Save changes" }));
    await settle();
    expect(sent("site_manage_edit")).toEqual([{ id: "c1", edit: { name: "Admin Club" } }]);
    expect(screen.queryByText("At least 3 characters.")).toBeNull();
  });

  it("keeps the owner's fields read-only for a moderator", () => {
    const { commands } = commandsOver({});
    render(<CommunityDetailsForm community={community} owner={false} frozen={false} commands={commands} onSaved={vi.fn()} />);
    expect((screen.getByLabelText(/^Name/) as HTMLInputElement).readOnly).toBe(true);
    expect(screen.getByText("Only the owner can change visibility.")).toBeTruthy();
    expect(screen.queryByLabelText(/Slow mode/)).toBeNull();
  });
});

describe("PicturePicker", () => {
  const tools = (bytes: number): PictureTools => ({
    decode: async () => ({ source: {} as CanvasImageSource, width: 4000, height: 3000 }),
    canvas: (width, height) =>
      ({ width, height, getContext: () => ({ drawImage: () => {} }), toDataURL: () => `data:image/webp;base64,${"A".repeat(Math.ceil(bytes / 3) * 4)}` }) as unknown as HTMLCanvasElement,
  });
  const choose = (type = "image/jpeg") => {
    const input = document.querySelector("input[type=file]") as HTMLInputElement;
    const file = new File(["x"], "photo.jpg", { type });
    fireEvent.change(input, { target: { files: [file] } });
  };

  it.each([
    { name: "a picture too large at every quality", type: "image/jpeg", bytes: 300_000, text: "The picture stays too large even after shrinking. Try a simpler one." },
    { name: "a GIF", type: "image/gif", bytes: 10, text: "Choose a WebP, JPEG or PNG file." },
  ])("never sends $name", async ({ type, bytes, text }) => {
    const { commands, sent } = commandsOver({ site_manage_media_upload: () => ({ url: "/m/c/c1/avatar-00000001.webp" }) });
    render(<PicturePicker communityId="c1" kind="avatar" current={null} frozen={false} commands={commands} reload={vi.fn()} tools={tools(bytes)} />);
    choose(type);
    await settle();
    expect(screen.getByText(text)).toBeTruthy();
    expect(sent("site_manage_media_upload")).toEqual([]);
  });

  it("uploads a prepared picture, shows it, and removes it", async () => {
    const reload = vi.fn();
    const { commands, sent } = commandsOver({ site_manage_media_upload: () => ({ url: "/m/c/c1/avatar-00000001.webp" }), site_manage_media_remove: () => null });
    render(<PicturePicker communityId="c1" kind="avatar" current={null} frozen={false} commands={commands} reload={reload} tools={tools(150_000)} />);
    choose();
    await settle();
    expect(screen.getByText("Saved.")).toBeTruthy();
    const [upload] = sent("site_manage_media_upload") as { dataUrl: string; kind: string }[];
    expect(upload.kind).toBe("avatar");
    expect(upload.dataUrl.startsWith("data:image/webp;base64,")).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Remove" }));
    await settle();
    expect(screen.getByText("Picture removed.")).toBeTruthy();
    expect(reload).toHaveBeenCalledTimes(2);
  });

  it("shows the media text of a refusal", async () => {
    const { commands } = commandsOver({
      site_manage_media_upload: () => {
        throw { kind: "rateLimited", retryAfter: 60 };
      },
    });
    render(<PicturePicker communityId="c1" kind="cover" current={null} frozen={false} commands={commands} reload={vi.fn()} tools={tools(1000)} />);
    choose();
    await settle();
    expect(screen.getByText("You reached today’s upload limit. Try again tomorrow.")).toBeTruthy();
  });
});

describe("ConfirmDialog", () => {
  it("confirms only once the trimmed name is typed, also by Enter", () => {
    const confirm = vi.fn();
    render(<ConfirmDialog open title="Delete Ada Club?" consequence="Gone." confirmLabel="Delete for good" typedName="Ada Club" onConfirm={confirm} onCancel={vi.fn()} />);
    const button = screen.getByRole("button", { name: "Delete for good", hidden: true }) as HTMLButtonElement;
    const field = screen.getByLabelText(/To confirm/) as HTMLInputElement;
    fireEvent.change(field, { target: { value: "Ada Clu" } });
    fireEvent.keyDown(field, { key: "Enter" });
    expect(button.disabled).toBe(true);
    expect(confirm).not.toHaveBeenCalled();
    fireEvent.change(field, { target: { value: "  Ada Club " } });
    expect(button.disabled).toBe(false);
    fireEvent.keyDown(field, { key: "Enter" });
    expect(confirm).toHaveBeenCalledOnce();
  });
});

describe("ModeratorTeam", () => {
  const joined = 1_765_000_000_000;
  const team = (perms: number | undefined) => ({
    items: [
      { id: "u1", name: "Ada", role: "sahip", state: "uye" },
      { id: "m1", name: "Bo", handle: "bo", role: "yonetici", state: "uye", joinedAt: joined, ...(perms === undefined ? {} : { perms }) },
    ],
    next: null,
  });
  const mountTeam = (commands: ReturnType<typeof commandsOver>["commands"]) => {
    const openLink = vi.fn();
    render(
      <RootContext.Provider value={{ openLink } as unknown as RootOps}>
        <ModeratorTeam communityId="c1" frozen={false} commands={commands} cache={new ManagePageCache(commands.page)} />
      </RootContext.Provider>,
    );
    return { openLink };
  };

  it("shows each moderator with a profile button and the date they joined", async () => {
    const { commands } = commandsOver({ site_manage_members: () => team(15) });
    const { openLink } = mountTeam(commands);
    await settle();
    const row = document.querySelector('li[data-moderator="m1"]') as HTMLElement;
    expect(within(row).getByText(`joined ${formatShortDate(new Date(joined))}`)).toBeTruthy();
    expect(row.querySelector(".community-picture")!.textContent).toBe("B");
    fireEvent.click(within(row).getByRole("button", { name: "Bo, open profile" }));
    expect(openLink).toHaveBeenCalledWith(expect.stringMatching(/\/u\/bo$/));
    expect(screen.getByRole("button", { name: "Ada, open profile" }).closest("p")!.textContent).toContain("Owner · every permission");
  });

  it("reads the team again after the management page followed a change", async () => {
    const { commands, sent } = commandsOver({ site_manage_members: () => team(15), site_manage_page: () => ({ transfer: null }) });
    const cache = new ManagePageCache(commands.page);
    render(
      <RootContext.Provider value={{ openLink: vi.fn() } as unknown as RootOps}>
        <ModeratorTeam communityId="c1" frozen={false} commands={commands} cache={cache} />
      </RootContext.Provider>,
    );
    await settle();
    cache.read("c1");
    await settle();
    expect(sent("site_manage_members")).toHaveLength(1);
    cache.read("c1", true);
    await settle();
    expect(sent("site_manage_members")).toHaveLength(2);
  });

  it("sends 0 when the last box is cleared, and takes a failed change back", async () => {
    let fail = false;
    const { commands, sent } = commandsOver({
      site_manage_members: () => team(1),
      site_manage_member: (args) => {
        if (fail) throw { kind: "notFound" };
        return { state: "uye", role: "yonetici", perms: (args.action as { perms: number }).perms };
      },
    });
    mountTeam(commands);
    await settle();
    const approve = screen.getByRole("checkbox", { name: /Approve join requests/ }) as HTMLInputElement;
    expect(approve.checked).toBe(true);
    fireEvent.click(approve);
    await settle();
    expect(sent("site_manage_member")).toEqual([{ id: "c1", action: { action: "perms", user: "m1", perms: 0 } }]);
    expect(approve.checked).toBe(false);
    fail = true;
    fireEvent.click(screen.getByRole("checkbox", { name: /See insights/ }));
    await settle();
    expect((screen.getByRole("checkbox", { name: /See insights/ }) as HTMLInputElement).checked).toBe(false);
    expect(screen.getByText("This person is no longer on this list. Reload the list.")).toBeTruthy();
  });

  it("keeps a moderator without known rights out of reach and reads the list again", async () => {
    const { commands, sent } = commandsOver({ site_manage_members: () => team(undefined), site_manage_member: () => ({}) });
    mountTeam(commands);
    await settle();
    const boxes = screen.getAllByRole("checkbox") as HTMLInputElement[];
    expect(boxes).toHaveLength(7);
    expect(boxes.every((box) => box.disabled && !box.checked)).toBe(true);
    fireEvent.click(boxes[0]);
    await settle();
    expect(sent("site_manage_member")).toEqual([]);
    expect(sent("site_manage_members")).toHaveLength(2);
  });

  it("refuses a username outside the rule before any request", async () => {
    const { commands, sent } = commandsOver({
      site_manage_members: () => team(15),
      site_manage_member: () => ({ role: "yonetici" }),
      site_manage_page: () => ({ transfer: null }),
    });
    mountTeam(commands);
    await settle();
    const field = screen.getByLabelText("Add a moderator");
    fireEvent.change(field, { target: { value: "@a" } });
    fireEvent.click(screen.getByRole("button", { name: "Make moderator" }));
    await settle();
    expect(screen.getByText("Enter a member’s username like @ada.")).toBeTruthy();
    fireEvent.change(field, { target: { value: "@Dev_Name" } });
    fireEvent.click(screen.getByRole("button", { name: "Make moderator" }));
    await settle();
    expect(sent("site_manage_member")).toEqual([{ id: "c1", action: { action: "role", user: "dev_name", role: "moderator" } }]);
    expect(screen.getByText("@dev_name is now a moderator with the first four permissions.")).toBeTruthy();
    expect(sent("site_manage_page")).toHaveLength(1);
    expect(sent("site_manage_members")).toHaveLength(2);
  });
});
