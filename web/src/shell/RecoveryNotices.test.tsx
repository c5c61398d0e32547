import { afterEach, describe, expect, test } from "vitest";
import { act, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { backendText } from "../i18n/backendTexts";
import { LanguageStore } from "../i18n/language";
import { seriousViolations } from "../test/axe";
import * as recovery from "../test/host-answers/recovery";
import { renderNotices, STATE } from "./recoveryNoticesHarness";

afterEach(() => act(() => LanguageStore.setLanguage("en")));

describe("an interrupted change that keeps every change waiting", () => {
  test("a damaged record offers setting it aside, which says where the record is kept and that what it left is not known", async () => {
    const user = userEvent.setup();
    const { desktop } = renderNotices([recovery.damaged, {}], async () => recovery.damagedSetAside);
    expect(screen.getByText("An interrupted installation needs attention.")).toBeInTheDocument();
    expect(
      screen.getByText(
        `The recovery record "${STATE}/pending-agent-change.json" is damaged (EOF while parsing a string at line 1 column 15). To go on, set the interrupted change aside: QUV keeps the record in ${STATE}/set-aside and leaves the agents' files as they are.`,
      ),
    ).toBeInTheDocument();
    act(() => LanguageStore.setLanguage("tr"));
    expect(
      screen.getByText(
        `"${STATE}/pending-agent-change.json" kurtarma kaydı bozuk (EOF while parsing a string at line 1 column 15). Devam etmek için yarım kalan değişikliği kenara al: QUV kaydı ${STATE}/set-aside klasöründe saklar ve ajanların dosyalarına dokunmaz.`,
      ),
    ).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Yarım kalan değişikliği kenara al" })).toBeInTheDocument();
    act(() => LanguageStore.setLanguage("en"));

    await user.click(screen.getByRole("button", { name: "Set the interrupted change aside" }));

    expect(desktop.setAsideInterruptedChange).toHaveBeenCalledTimes(1);
    expect(await screen.findByText("The interrupted change was set aside.")).toBeInTheDocument();
    await waitFor(() => expect(screen.queryByText("An interrupted installation needs attention.")).toBeNull());
    expect(screen.getByText(`Installs, removals and switches work again. Its record is kept in ${STATE}/set-aside/pending-agent-change-1.json.`)).toBeInTheDocument();
    expect(screen.getByText("The record could not be read, so what the change may have left is not known; the agents’ files were left as they are.")).toBeInTheDocument();
    act(() => LanguageStore.setLanguage("tr"));
    expect(screen.getByText("Yarım kalan değişiklik kenara alındı.")).toBeInTheDocument();
    expect(screen.getByText("Kayıt okunamadığı için değişikliğin ne bırakmış olabileceği bilinmiyor; ajanların dosyalarına dokunulmadı.")).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Kapat" }));
    expect(screen.queryByText("Yarım kalan değişiklik kenara alındı.")).toBeNull();
  });

  test("a conflict over an install that is not listed is set aside, naming the files it left as they are", async () => {
    const user = userEvent.setup();
    renderNotices([recovery.unlistedConflict, {}], async () => recovery.unlistedConflictSetAside);
    expect(
      screen.getByText(
        `Agent files changed during the interrupted operation. The files and recovery record were preserved. To go on, set the interrupted change of ".prompts" (claude) aside: QUV keeps its record in ${STATE}/set-aside and leaves the agents' files as they are.`,
      ),
    ).toBeInTheDocument();
    act(() => LanguageStore.setLanguage("tr"));
    expect(
      screen.getByText(
        `Yarım kalan işlem sırasında ajan dosyaları değişti. Dosyalar ve kurtarma kaydı korundu. Devam etmek için ".prompts" (claude) için yarım kalan değişikliği kenara al: QUV kaydını ${STATE}/set-aside klasöründe saklar ve ajanların dosyalarına dokunmaz.`,
      ),
    ).toBeInTheDocument();
    act(() => LanguageStore.setLanguage("en"));

    await user.click(screen.getByRole("button", { name: "Set the interrupted change aside" }));

    expect(await screen.findByText("The change names these, left as they are; look them over:")).toBeInTheDocument();
    expect(screen.getByText("/home/ada/.claude.json")).toBeInTheDocument();
    expect(screen.getByText(`Installs, removals and switches work again. Its record is kept in ${STATE}/set-aside/pending-agent-change-2.json.`)).toBeInTheDocument();
    expect(await seriousViolations()).toEqual([]);
  });

  test("a conflict over a listed install gives its removal as the way out, and no setting aside", () => {
    renderNotices([recovery.listedConflict], async () => recovery.unlistedConflictSetAside);
    expect(
      screen.getByText(
        'Agent files changed during the interrupted operation. The files and recovery record were preserved. To go on, remove the install ".prompts" (claude): QUV then forgets it and leaves its files as they are.',
      ),
    ).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Set the interrupted change aside" })).toBeNull();
    act(() => LanguageStore.setLanguage("tr"));
    expect(
      screen.getByText(
        'Yarım kalan işlem sırasında ajan dosyaları değişti. Dosyalar ve kurtarma kaydı korundu. Devam etmek için ".prompts" (claude) kurulumunu kaldır: QUV onu unutur ve dosyalarına dokunmaz.',
      ),
    ).toBeInTheDocument();
  });

  test("a set-aside the host refuses shows its words as a failure", async () => {
    const user = userEvent.setup();
    const { toasts } = renderNotices([recovery.damaged], () => Promise.reject(backendText(recovery.nothingToSetAside)));
    await user.click(screen.getByRole("button", { name: "Set the interrupted change aside" }));
    await waitFor(() => expect(toasts).toEqual(["There is no interrupted change to set aside."]));
    expect(screen.queryByText("The interrupted change was set aside.")).toBeNull();
  });
});

describe("an empty folder left at a skill's name", () => {
  const folder = "/home/ada/.claude/skills/algorithmic-art";

  test("the start names it, with what the person may do, in both languages", async () => {
    renderNotices([recovery.emptyFolderLeft], async () => recovery.damagedSetAside);
    expect(screen.getByText("An interrupted change left an empty folder.")).toBeInTheDocument();
    expect(await seriousViolations()).toEqual([]);
    expect(
      screen.getByText(
        `The empty folder ${folder} stands where an interrupted switch-on of the skill "algorithmic-art" was going. QUV skills cannot prove it made the folder, so it left it as it is. The skill stays off, whole; the folder holds nothing, and you may remove it. Then the skill can be switched on again.`,
      ),
    ).toBeInTheDocument();
    act(() => LanguageStore.setLanguage("tr"));
    expect(screen.getByText("Yarım kalan bir değişiklik boş bir klasör bıraktı.")).toBeInTheDocument();
    expect(screen.getByText(recovery.emptyFolderLeft.recoveryNotes![0])).toBeInTheDocument();
  });

  test("a switch-on refused there names it and the way out", () => {
    expect(backendText(recovery.emptyFolderRefusal)).toBe(`The folder ${folder} holds this skill’s name but is empty. It holds nothing: remove it, then try again.`);
    act(() => LanguageStore.setLanguage("tr"));
    expect(backendText(recovery.emptyFolderRefusal)).toBe(recovery.emptyFolderRefusal);
  });
});
