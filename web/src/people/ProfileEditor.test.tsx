import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { describe, expect, test, vi } from "vitest";
import type { PictureTools } from "../lib/preparePicture";
import { ServicesProvider } from "../services";
import { ada, hostServices } from "../test/fakeServices";
import { peopleCommands, type Profile } from "../site/people";
import { editForm, handleHint, ProfileEditor } from "./ProfileEditor";

const me: Profile = { id: "u1", name: "Ada", handle: "ada", me: true, links: ["https://a", "https://b", "https://c", "https://d", "https://e"], agents: ["claude"], mate: "codex", chosenMate: false };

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
    const { invoke, ops, onClose } = show({ site_people_profile_update: (args) => ({ ...me, ...(args.edit as object) }) });
    fireEvent.change(screen.getByLabelText("Motto"), { target: { value: "  Hello  " } });
    fireEvent.change(screen.getByLabelText("Link 2"), { target: { value: "" } });
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(invoke).toHaveBeenCalledWith("site_people_profile_update", {
      edit: { motto: "Hello", mate: null, bio: "", links: ["https://a", "https://c"], agents: ["claude"] },
    });
    expect(ops.flash).toHaveBeenCalledWith("Profile saved.");
  });

  test("with six picks every unpinned favourite's Pin is disabled", async () => {
    const picks = [1, 2, 3, 4, 5, 6].map((n) => ({ skill: `s${n}` }));
    show({ site_shelf: () => [{ id: "s1", title: "One" }, { id: "free", title: "Free" }] }, { ...me, picks });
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
