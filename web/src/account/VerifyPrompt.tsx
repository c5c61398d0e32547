import { useState } from "react";
import { bilingual, LanguageStore } from "../i18n/language";
import { useServices } from "../services";
import { errorText, toSiteError } from "../site/errors";
import { Button } from "../ui/Button";

/** The dashboard's prompt for an unverified account: send the email, then paste its link. */
export function VerifyPrompt() {
  const { session: store } = useServices();
  const [phase, setPhase] = useState<"idle" | "sending" | "sent" | "verifying">("idle");
  const [link, setLink] = useState("");
  const [error, setError] = useState<string | null>(null);
  const send = async () => {
    setPhase("sending");
    setError(null);
    try {
      await store.resendVerification(LanguageStore.language());
      setPhase("sent");
    } catch (failure) {
      setError(errorText(toSiteError(failure)));
      setPhase("idle");
    }
  };
  const verify = async () => {
    setPhase("verifying");
    setError(null);
    try {
      await store.verifyEmail(link.trim());
    } catch (failure) {
      setError(errorText(toSiteError(failure)));
      setPhase("sent");
    }
  };
  return (
    <section className="account-verify">
      <p>{bilingual("Verify your email to open topics and share paid skills.", "Konu açmak ve ücretli skill paylaşmak için e-postanı doğrula.")}</p>
      {phase === "idle" || phase === "sending" ? (
        <Button loading={phase === "sending"} onClick={() => void send()}>
          {bilingual("Send verification email", "Doğrulama e-postası gönder")}
        </Button>
      ) : (
        <div className="account-verify-link">
          <label htmlFor="account-verify-link">{bilingual("Paste the link from the email", "E-postadaki bağlantıyı yapıştır")}</label>
          <input id="account-verify-link" value={link} onChange={(event) => setLink(event.target.value)} />
          <small>{bilingual("We sent it to your inbox. It works for 24 hours.", "Gelen kutuna gönderdik. 24 saat geçerli.")}</small>
          <Button disabled={!link.trim()} loading={phase === "verifying"} onClick={() => void verify()}>
            {bilingual("Verify", "Doğrula")}
          </Button>
        </div>
      )}
      {error ? <p className="account-error" role="alert">{error}</p> : null}
    </section>
  );
}
