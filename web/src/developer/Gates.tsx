import { useState } from "react";
import { InlineSignInForm, useInlineSignIn } from "../account/InlineSignIn";
import { bilingual, LanguageStore } from "../i18n/language";
import { useServices } from "../services";
import { SITE_HOST, SITE_URL } from "../config/site";
import { errorText, fieldErrors, toSiteError } from "../site/errors";
import { useSession } from "../site/session";
import { Button } from "../ui/Button";

/** Where the seller application stands, as site_developer answers it. */
export type SellerState = { status: "loading" } | { status: "error"; text: string } | { status: "ready"; seller: string };

/** Asks a signed-out user to sign in: the application's sign-in when it gives one, else a form of its own. */
export function SignInGate({ signIn, reason }: { signIn?: () => void; reason?: string }) {
  const { session: store } = useServices();
  const session = useSession(store);
  const form = useInlineSignIn();
  if (session.status === "signing-in" && !session.error && form.password === "")
    return <p className="dev-gate" data-gate="checking">{bilingual("Checking your account…", "Hesabın kontrol ediliyor…")}</p>;
  return (
    <section className="dev-gate" data-gate="sign-in">
      <h3>{bilingual("Sign in to publish", "Yayınlamak için giriş yap")}</h3>
      <p>
        {reason ??
          bilingual(
            `Publishing sends your skill to your ${SITE_HOST} account. Your work is saved on this computer meanwhile.`,
            `Yayınlamak skill’ini ${SITE_HOST} hesabına gönderir. Bu arada çalışman bu bilgisayarda kayıtlı.`,
          )}
      </p>
      {signIn ? (
        <Button variant="primary" onClick={signIn}>
          {bilingual("Sign in", "Giriş yap")}
        </Button>
      ) : (
        <InlineSignInForm form={form} />
      )}
    </section>
  );
}

export function VerifyGate() {
  const { session: store } = useServices();
  const session = useSession(store);
  const [link, setLink] = useState("");
  const [busy, setBusy] = useState(false);
  const [note, setNote] = useState<string | null>(null);
  const email = session.user?.email || bilingual("your e-mail", "e-postana");
  const run = async (work: () => Promise<unknown>, done?: string) => {
    setBusy(true);
    setNote(null);
    try {
      await work();
      if (done) setNote(done);
    } catch (failure) {
      setNote(errorText(toSiteError(failure)));
    } finally {
      setBusy(false);
    }
  };
  return (
    <section className="dev-gate" data-gate="verify">
      <h3>{bilingual("Confirm your e-mail to sell", "Satış için e-postanı doğrula")}</h3>
      <p>
        {bilingual(
          `We sent a link to ${email}. Copy the link from that mail and paste it here.`,
          `${email} adresine bir bağlantı gönderdik. O postadaki bağlantıyı kopyalayıp buraya yapıştır.`,
        )}
      </p>
      <label htmlFor="dev-verify-link">{bilingual("Link from the e-mail", "E-postadaki bağlantı")}</label>
      <input id="dev-verify-link" value={link} placeholder={`${SITE_URL}/hesap#verify=…`} onChange={(event) => setLink(event.target.value)} />
      <div className="dev-row">
        <Button variant="primary" disabled={!link.trim() || busy} onClick={() => void run(() => store.verifyEmail(link.trim()))}>
          {bilingual("Confirm", "Doğrula")}
        </Button>
        <Button
          disabled={busy}
          onClick={() => void run(() => store.resendVerification(LanguageStore.language()), bilingual("Sent. Check your inbox.", "Gönderildi. Gelen kutuna bak."))}
        >
          {bilingual("Send a new link", "Yeni bağlantı gönder")}
        </Button>
      </div>
      {note ? <p role="status">{note}</p> : null}
    </section>
  );
}

const LINK = /^https:\/\/\S{4,200}$/;

export function SellerGate({ state, onRetry, onApplied }: { state: SellerState; onRetry: () => void; onApplied: () => void }) {
  const { site } = useServices();
  const [pitch, setPitch] = useState("");
  const [links, setLinks] = useState("");
  const [errors, setErrors] = useState<{ pitch?: string; links?: string; other?: string }>({});
  const [busy, setBusy] = useState(false);
  if (state.status === "loading") return <p className="dev-gate" data-gate="seller-loading">{bilingual("Checking your seller account…", "Satıcı hesabın kontrol ediliyor…")}</p>;
  if (state.status === "error")
    return (
      <section className="dev-gate" data-gate="seller-error">
        <p>{state.text}</p>
        <Button onClick={onRetry}>{bilingual("Try again", "Tekrar dene")}</Button>
      </section>
    );
  if (state.seller === "onayli") return null;
  if (state.seller === "basvuru")
    return (
      <section className="dev-gate" data-gate="seller-review" tabIndex={-1}>
        <h3>{bilingual("Your seller application is being reviewed", "Satıcı başvurun inceleniyor")}</h3>
        <p>
          {bilingual(
            "You can sell once it is approved. Your skill stays saved here. Or choose Free above to publish it now.",
            "Onaylanınca satış yapabilirsin. Skill’in burada kayıtlı kalır. Ya da şimdi yayınlamak için yukarıdan Ücretsiz’i seç.",
          )}
        </p>
      </section>
    );
  const again = state.seller === "red" || state.seller === "iptal";
  const apply = async () => {
    const text = pitch.trim();
    const list = links.split(/\s+/).filter(Boolean);
    const found: typeof errors = {};
    if (text.length < 30 || text.length > 600)
      found.pitch = bilingual("Write 30 to 600 characters about yourself.", "Kendin hakkında 30 ile 600 karakter arası yaz.");
    if (list.length > 3 || list.some((link) => !LINK.test(link)))
      found.links = bilingual("Add up to 3 links, each starting with https://.", "En fazla 3 bağlantı ekle, her biri https:// ile başlasın.");
    setErrors(found);
    if (found.pitch || found.links) return;
    setBusy(true);
    try {
      await site.siteDeveloperApply(text, list);
      onApplied();
    } catch (failure) {
      const error = toSiteError(failure);
      const fields = fieldErrors(error);
      setErrors({ pitch: fields.pitch, links: fields.links, other: fields.pitch || fields.links ? undefined : errorText(error) });
    } finally {
      setBusy(false);
    }
  };
  return (
    <section className="dev-gate" data-gate="seller-apply">
      <h3>{again ? bilingual("Apply again to sell", "Satış için yeniden başvur") : bilingual("Become a seller", "Satıcı ol")}</h3>
      <p>
        {bilingual(
          "Paid skills are sold by approved sellers. Tell the team a little about you; they reply in the app.",
          "Ücretli skill’leri onaylı satıcılar satar. Ekibe kendinden biraz bahset; yanıt uygulamaya gelir.",
        )}
      </p>
      <label htmlFor="dev-seller-pitch">{bilingual("About you and what you’ll sell", "Sen ve satacakların")}</label>
      <textarea id="dev-seller-pitch" rows={4} maxLength={600} value={pitch} onChange={(event) => setPitch(event.target.value)} />
      <span className="dev-counter">{`${pitch.length}/600`}</span>
      {errors.pitch ? <p className="dev-error">{errors.pitch}</p> : <small>{bilingual("30 to 600 characters.", "30 ile 600 karakter.")}</small>}
      <label htmlFor="dev-seller-links">{bilingual("Links to your work", "Çalışmalarının bağlantıları")}</label>
      <input id="dev-seller-links" value={links} onChange={(event) => setLinks(event.target.value)} />
      {errors.links ? (
        <p className="dev-error">{errors.links}</p>
      ) : (
        <small>{bilingual("Up to 3, separated by spaces (GitHub, website…).", "En fazla 3, boşlukla ayır (GitHub, web sitesi…).")}</small>
      )}
      {errors.other ? <p className="dev-error">{errors.other}</p> : null}
      <Button variant="primary" loading={busy} onClick={() => void apply()}>
        {bilingual("Send application", "Başvuruyu gönder")}
      </Button>
    </section>
  );
}
