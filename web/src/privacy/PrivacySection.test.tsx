import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, test, vi } from "vitest";
import { peopleChannel, type PeopleRequest } from "../navigation/peopleChannel";
import { ServicesProvider } from "../services";
import { ada, hostServices } from "../test/fakeServices";
import { LanguageStore } from "../i18n/language";
import { settings } from "../test/host-answers/profile";
import { PrivacySection } from "./PrivacySection";

afterEach(() => vi.useRealTimers());

// The stand-in account's settings, with every notification also by e-mail.
const SETTINGS = { ...settings, notify_mail: 127 };

async function show(table: Record<string, (args: Record<string, unknown>) => unknown>, settings: Record<string, unknown> = SETTINGS) {
  const fake = hostServices({
    site_session: () => ({ signedIn: true, user: ada }),
    site_me: () => ({ user: ada }),
    site_people_settings: () => settings,
    site_people_blocks: () => ({ items: [{ id: "b1", name: "Bora", kind: "engel" }, { id: "m1", name: "Mert", kind: "sessiz" }], next: null }),
    ...table,
  });
  render(
    <ServicesProvider services={fake.services}>
      <PrivacySection />
    </ServicesProvider>,
  );
  await act(async () => {
    await fake.services.session!.refresh();
  });
  await screen.findByRole("table");
  return fake;
}

const patches = (invoke: ReturnType<typeof vi.fn>) =>
  invoke.mock.calls.filter(([name]) => name === "site_people_settings_update").map(([, args]) => (args as { patch: unknown }).patch);

describe("privacy settings", () => {
  test("in Turkish, Only me names what others see in the words of the closed profile (Bu profil açık değil)", async () => {
    LanguageStore.setLanguage("tr");
    await show({});
    expect(screen.getByText("“Yalnızca ben” seçiliyken diğerleri “açık değil” görür.")).toBeInTheDocument();
  });

  test("turning New message off in the app sends both bits in one patch and turns its email off", async () => {
    const { invoke } = await show({ site_people_settings_update: (args) => args.patch as Record<string, unknown> });
    fireEvent.click(screen.getByRole("switch", { name: "New message in the app" }));
    await waitFor(() => expect(patches(invoke)).toEqual([{ notify_app: 123, notify_mail: 123 }]));
    const mail = screen.getByRole("switch", { name: "New message by email" });
    expect(mail).toHaveAttribute("aria-checked", "false");
    expect(mail).toBeDisabled();
    fireEvent.click(screen.getByRole("switch", { name: "New message in the app" }));
    await waitFor(() => expect(patches(invoke)).toHaveLength(2));
    expect(patches(invoke)[1]).toEqual({ notify_app: 127 });
    expect(screen.getByRole("switch", { name: "New message by email" })).toHaveAttribute("aria-checked", "false");
  });

  test("a failed save rolls back only its own key while another save succeeds", async () => {
    let failNext: (() => void) | null = null;
    await show({
      site_people_settings_update: (args) => {
        const patch = args.patch as Record<string, unknown>;
        if ("discoverable" in patch)
          return new Promise((_resolve, reject) => {
            failNext = () => reject({ kind: "server" });
          });
        return patch;
      },
    });
    fireEvent.click(screen.getByRole("switch", { name: "Show me in people search and the directory" }));
    fireEvent.click(screen.getAllByRole("radio", { name: "No one" })[0]);
    await waitFor(() => expect(failNext).not.toBeNull());
    await act(async () => failNext!());
    await waitFor(() => expect(screen.getByRole("switch", { name: "Show me in people search and the directory" })).toHaveAttribute("aria-checked", "true"));
    expect(screen.getAllByRole("radio", { name: "No one" })[0]).toBeChecked();
  });

  test("an answer without verified keeps the account verified", async () => {
    await show({ site_people_settings_update: () => ({ mail_news: 1 }) });
    fireEvent.click(screen.getByRole("switch", { name: "News and suggestions by email" }));
    await waitFor(() => expect(screen.getByRole("switch", { name: "News and suggestions by email" })).toHaveAttribute("aria-checked", "true"));
    expect(screen.getByRole("switch", { name: "Replies in the app" })).toBeEnabled();
  });

  test("unverified: every control and unblocking are disabled", async () => {
    await show({}, { ...SETTINGS, verified: false });
    for (const control of screen.getAllByRole("switch")) expect(control).toBeDisabled();
    for (const radio of screen.getAllByRole("radio")) expect(radio).toBeDisabled();
    expect(await screen.findByRole("button", { name: "Unblock" })).toBeDisabled();
  });

  test("unblocking removes the row and says follows do not come back", async () => {
    const { invoke } = await show({ site_people_block: () => ({ kind: null }) });
    fireEvent.click(await screen.findByRole("button", { name: "Unblock" }));
    expect(await screen.findByText("Bora is unblocked. Connections and follows do not come back.")).toBeInTheDocument();
    expect(invoke).toHaveBeenCalledWith("site_people_block", { user: "b1", kind: null });
    expect(screen.queryByRole("button", { name: "Unblock" })).toBeNull();
    expect(screen.getByRole("button", { name: "Unmute" })).toBeInTheDocument();
  });

  test("a muted person's Profile button opens their profile; a blocked person has none", async () => {
    const opened: PeopleRequest[] = [];
    const unregister = peopleChannel.register((request) => opened.push(request));
    try {
      await show({
        site_people_blocks: () => ({
          items: [
            { id: "b1", name: "Bora", kind: "engel" },
            { id: "m1", name: "Mert", handle: "mert", kind: "sessiz" },
          ],
          next: null,
        }),
      });
      const profiles = await screen.findAllByRole("button", { name: "Profile" });
      expect(profiles).toHaveLength(1);
      fireEvent.click(profiles[0]);
      expect(opened).toEqual([{ kind: "profile", key: "mert", name: "Mert" }]);
    } finally {
      unregister();
    }
  });
});
