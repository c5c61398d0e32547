import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { describe, expect, test, vi } from "vitest";
import type { PictureTools } from "../lib/preparePicture";
import { ServicesProvider } from "../services";
import { ada, hostServices } from "../test/fakeServices";
import { peopleCommands, type Profile } from "../site/people";
import { ownProfile, pinned, profileWithPick, savedProfile, shelf } from "../test/host-answers/profile";
import { editForm, handleHint, ProfileEditor } from "./ProfileEditor";

// Ada's profile as the host answers it, with five links (the site keeps at most three; the form shows three).
const me: Profile = { ...ownProfile, links: ["https://a", "https://b", "https://c", "https://d", "https://e"], agents: ["claude"], mate: "codex", chosenMate: false };

describe("profile form rules", () => {
  test.each([
    ["", "ada", "Lower-case letters, digits and single underscores; 3 to 20 characters."],
    ["@Quv_Team", "ada", "This name is reserved. Pick another one."],
    ["a__b", "ada", "Use only lower-case letters, digits and single underscores; 3 to 20 characters."],
    [" @ADA ", "ada", "This is your handle."],
    ["ada_2", "ada", "Looks good."],
  ])("handle %j", (typed, current, hint) => {
    expect(handleHint(typed, current)).toBe(hint);
  });

  test("five links show as the first three; an automatic mascot reads as none", () => {
    expect(editForm(me)).toMatchObject({ links: ["https://a", "https://b", "https://c"], mate: "" });
    expect(editForm({ ...me, links: [], chosenMate: true }).links).toEqual(["", "", ""]);
    expect(editForm({ ...me, chosenMate: true }).mate).toBe("codex");
  });
});

function show(table: Record<string, (args: Record<string, unknown>) => unknown>, profile: Profile = me, tools?: PictureTools) {
  const fake = hostServices({ site_session: () => ({ signedIn: true, user: ada }), site_shelf: () => [], ...table });
  const commands = peopleCommands(fake.services.siteLayer!.siteCall);
  const ops = { requestSignIn: vi.fn(), requestVerification: vi.fn(), openTool: vi.fn(), openLink: vi.fn(), openPrivacy: vi.fn(), flash: vi.fn() };
  const onSaved = vi.fn();
  const onClose = vi.fn();
  render(
    <ServicesProvider services={fake.services}>
      <ProfileEditor profile={profile} open onClose={onClose} onSaved={onSaved} commands={commands} ops={ops} tools={tools} />
    </ServicesProvider>,
  );
  return { ...fake, ops, onSaved, onClose };
}

describe("the profile editor", () => {
  test("a reserved handle keeps Save handle disabled", () => {
    show({});
    fireEvent.change(screen.getByLabelText("Handle"), { target: { value: "@Quv_Team" } });
    expect(screen.getByText("This name is reserved. Pick another one.")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Save handle" })).toBeDisabled();
  });

  test("saving sends the trimmed details, flashes and closes", async () => {
    const { invoke, ops, onClose, onSaved } = show({ site_people_profile_update: () => savedProfile });
    fireEvent.change(screen.getByLabelText("Motto"), { target: { value: "  Hello  " } });
    fireEvent.change(screen.getByLabelText("Link 2"), { target: { value: "" } });
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(invoke).toHaveBeenCalledWith("site_people_profile_update", {
      edit: { motto: "Hello", mate: null, bio: "", links: ["https://a", "https://c"], agents: ["claude"] },
    });
    expect(ops.flash).toHaveBeenCalledWith("Profile saved.");
    expect(onSaved).toHaveBeenCalledWith(savedProfile);
  });

  test("the showcase offers every shelf favourite by its name, and pinning one shows it pinned", async () => {
    const { invoke } = show({ site_shelf: () => shelf, site_people_pin: () => pinned, site_people_profile: () => profileWithPick });
    const [first, second] = shelf;
    // The shelf names each skill by its slug; the showcase shows its name.
    expect(first.title).not.toBe(first.id);
    const firstRow = (await screen.findByText(first.title!)).closest("li")!;
    expect(screen.getByText(second.title!)).toBeInTheDocument();
    expect(screen.queryByText(first.id)).toBeNull();
    fireEvent.click(within(firstRow).getByRole("button", { name: "Pin" }));
    expect(await within(firstRow).findByRole("button", { name: "Unpin" })).toHaveAttribute("aria-pressed", "true");
    expect(invoke).toHaveBeenCalledWith("site_people_pin", { skill: first.id, on: true });
    expect(screen.getByText("Pin up to 6 skills from your favourites. 1 pinned.")).toBeInTheDocument();
  });

  test("with six picks every unpinned favourite's Pin is disabled", async () => {
    const [pick] = profileWithPick.picks!;
    const picks = [shelf[0].id, "s2", "s3", "s4", "s5", "s6"].map((skill) => ({ ...pick, skill }));
    show({ site_shelf: () => shelf }, { ...ownProfile, picks });
    expect(await screen.findByRole("button", { name: "Unpin" })).toBeEnabled();
    expect(screen.getByRole("button", { name: "Pin" })).toBeDisabled();
  });

  test("a chosen photo goes through the shared preparation before upload", async () => {
    const canvas = { getContext: () => ({ drawImage: () => undefined }), toDataURL: () => "data:image/webp;base64,AAAA" } as unknown as HTMLCanvasElement;
    const tools: PictureTools = { decode: async () => ({ source: {} as CanvasImageSource, width: 4000, height: 3000 }), canvas: () => canvas };
    const { invoke, onSaved } = show({ site_people_picture_upload: () => "/media/u1/avatar.webp" }, me, tools);
    const file = new File(["x"], "me.png", { type: "image/png" });
    await act(async () => {
      fireEvent.change(screen.getByTestId("profile-avatar-file"), { target: { files: [file] } });
    });
    expect(await screen.findByText("Saved.")).toBeInTheDocument();
    expect(invoke).toHaveBeenCalledWith("site_people_picture_upload", { kind: "avatar", data: "data:image/webp;base64,AAAA" });
    expect(onSaved).toHaveBeenCalledWith(expect.objectContaining({ avatar: "/media/u1/avatar.webp" }));
  });
});
