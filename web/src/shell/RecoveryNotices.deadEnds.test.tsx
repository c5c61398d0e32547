import { afterEach, describe, expect, test } from "vitest";
import { act, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { backendText } from "../i18n/backendTexts";
import { LanguageStore } from "../i18n/language";
import { seriousViolations } from "../test/axe";
import * as deadEnds from "../test/host-answers/recoveryDeadEnds";
import { renderNotices, STATE } from "./recoveryNoticesHarness";

afterEach(() => act(() => LanguageStore.setLanguage("en")));

describe("where setting an interrupted change aside once ended", () => {
  test("a record that is a symbolic link is named and offered to be set aside, in both languages", async () => {
    const user = userEvent.setup();
    renderNotices([deadEnds.linkedRecord, {}], async () => deadEnds.linkedRecordSetAside);
    expect(
      screen.getByText(
        `The recovery record "${STATE}/pending-agent-change.json" is damaged (it is a symbolic link, which QUV skills does not follow). To go on, set the interrupted change aside: QUV keeps the record in ${STATE}/set-aside and leaves the agents' files as they are.`,
      ),
    ).toBeInTheDocument();
    act(() => LanguageStore.setLanguage("tr"));
    expect(
      screen.getByText(
        `"${STATE}/pending-agent-change.json" kurtarma kaydı bozuk (sembolik bir bağlantı; QUV skills bağlantıları izlemez). Devam etmek için yarım kalan değişikliği kenara al: QUV kaydı ${STATE}/set-aside klasöründe saklar ve ajanların dosyalarına dokunmaz.`,
      ),
    ).toBeInTheDocument();
    act(() => LanguageStore.setLanguage("en"));

    await user.click(screen.getByRole("button", { name: "Set the interrupted change aside" }));

    expect(await screen.findByText("The interrupted change was set aside.")).toBeInTheDocument();
    expect(screen.getByText("The record could not be read, so what the change may have left is not known; the agents’ files were left as they are.")).toBeInTheDocument();
  });

  test("a file at the set-aside folder's name is named with what to do, in both languages, and the change still waits", async () => {
    const user = userEvent.setup();
    const { toasts } = renderNotices([deadEnds.linkedRecord], () => Promise.reject(backendText(deadEnds.setAsideNameTaken)));
    await user.click(screen.getByRole("button", { name: "Set the interrupted change aside" }));
    await waitFor(() =>
      expect(toasts).toEqual([
        `QUV skills keeps the records it sets aside in the folder ${STATE}/set-aside, but a file or a symbolic link stands at that name. Move it away or remove it, then set the interrupted change aside again; until then the recovery record stays at ${STATE}/pending-agent-change.json.`,
      ]),
    );
    expect(screen.getByText("An interrupted installation needs attention.")).toBeInTheDocument();
    expect(screen.queryByText("The interrupted change was set aside.")).toBeNull();
    act(() => LanguageStore.setLanguage("tr"));
    expect(backendText(deadEnds.setAsideNameTaken)).toBe(
      `QUV skills kenara aldığı kayıtları ${STATE}/set-aside klasöründe saklar, ama bu adda bir dosya ya da sembolik bağlantı duruyor. Onu başka bir yere taşı ya da sil, sonra yarım kalan değişikliği yeniden kenara al; o zamana kadar kurtarma kaydı ${STATE}/pending-agent-change.json konumunda kalır.`,
    );
  });

  test("a change made for an agent folder a variable moved gives the start that settles it first, and setting aside last", async () => {
    renderNotices([deadEnds.madeForAnotherFolder], async () => deadEnds.linkedRecordSetAside);
    const notice = screen.getByRole("status");
    expect(notice).toHaveTextContent(
      "This change was made for an agent folder QUV skills does not look in now. To finish it, quit QUV skills and start it with CODEX_HOME=/home/ada/codex-home.",
    );
    expect(screen.getByText("CODEX_HOME=/home/ada/codex-home").tagName).toBe("CODE");
    expect(
      screen.getByText("Set it aside only if that folder is gone for good: what the change wrote there then stays, with no install to remove it."),
    ).toBeInTheDocument();
    expect(screen.queryByText(/No removal reaches this change/)).toBeNull();
    expect(screen.getByRole("button", { name: "Set the interrupted change aside" })).toBeInTheDocument();
    expect(
      screen.getByText(
        `The interrupted change of ".prompts" (codex) was made for the agent folder /home/ada/codex-home, but with CODEX_HOME as it is now, QUV skills looks for this agent elsewhere. To finish the change, quit QUV skills and start it with CODEX_HOME=/home/ada/codex-home. If that folder is gone for good, set the interrupted change aside instead: QUV keeps its record in ${STATE}/set-aside and leaves the agents' files as they are; what the change wrote there stays, with no install to remove it.`,
      ),
    ).toBeInTheDocument();
    expect(await seriousViolations()).toEqual([]);

    act(() => LanguageStore.setLanguage("tr"));
    expect(notice).toHaveTextContent(
      "Bu değişiklik, QUV skills’in şu an bakmadığı bir ajan klasörü için yapıldı. Tamamlamak için QUV skills’ten çık ve onu CODEX_HOME=/home/ada/codex-home ile başlat.",
    );
    expect(
      screen.getByText(
        `".prompts" (codex) için yarım kalan değişiklik /home/ada/codex-home ajan klasörü için yapılmıştı, ama CODEX_HOME değişkeninin şu anki değeriyle QUV skills bu ajanı başka bir yerde arıyor. Değişikliği tamamlamak için QUV skills'ten çık ve onu CODEX_HOME=/home/ada/codex-home ile başlat. O klasör kalıcı olarak gittiyse bunun yerine yarım kalan değişikliği kenara al: QUV kaydını ${STATE}/set-aside klasöründe saklar ve ajanların dosyalarına dokunmaz; değişikliğin orada yazdıkları, onları kaldıracak bir kurulum olmadan kalır.`,
      ),
    ).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Yarım kalan değişikliği kenara al" })).toBeInTheDocument();
  });
});
