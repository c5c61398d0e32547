import { describe, expect, test } from "vitest";
import { act, render, screen } from "@testing-library/react";
import { LanguageStore, type Language } from "../i18n/language";
import { ServicesProvider } from "../services";
import { hostServices } from "../test/fakeServices";
import { SignInCard } from "./SignInCard";

const promise = {
  en: "You stay signed in on this computer for 30 days.",
  tr: "Bu bilgisayarda 30 gün oturum açık kalır.",
};
const notice = {
  en: "Sign-in can’t be kept on this computer: no keyring (Secret Service) answers here, so you stay signed in only until QUV skills closes.",
  tr: "Oturum bu bilgisayarda saklanamıyor: burada yanıt veren bir anahtarlık (Secret Service) yok, bu yüzden oturumun yalnızca QUV skills kapanana kadar açık kalır.",
};

function renderCard(session: Record<string, unknown>, compact = false) {
  const fake = hostServices({ site_session: () => ({ signedIn: false, user: null, protected: true, ...session }) });
  render(
    <ServicesProvider services={fake.services}>
      <SignInCard compact={compact} onAccount={() => {}} />
    </ServicesProvider>,
  );
  return fake;
}

describe("how long sign-in lasts", () => {
  test.each<Language>(["en", "tr"])("without a keyring the card says why sign-in is not kept instead of promising 30 days (%s)", async (language) => {
    LanguageStore.setLanguage(language);
    renderCard({ keyring: false });
    expect(await screen.findByText(notice[language])).toBeInTheDocument();
    expect(screen.queryByText(promise[language], { exact: false })).not.toBeInTheDocument();
  });

  test("with a keyring the card promises 30 days", async () => {
    renderCard({});
    expect(await screen.findByText(promise.en, { exact: false })).toBeInTheDocument();
    expect(screen.queryByText(notice.en)).not.toBeInTheDocument();
  });

  test("the compact card tells it too, once, and learns it from a session event", async () => {
    const { emit, invoke } = renderCard({}, true);
    await act(async () => {
      await Promise.resolve();
    });
    expect(invoke).toHaveBeenCalledWith("site_session", {});
    expect(screen.queryByText(notice.en)).not.toBeInTheDocument();
    act(() => emit("site-session", { signedIn: false, user: null, protected: true, keyring: false }));
    expect(screen.getAllByText(notice.en)).toHaveLength(1);
    expect(screen.queryByText(promise.en, { exact: false })).not.toBeInTheDocument();
  });
});
