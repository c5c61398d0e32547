import { bilingual, useLanguage } from "../i18n/language";
import { SITE_HOST } from "../config/site";
import { useSession } from "../site/session";
import { useServices } from "../services";

/**
 * How long sign-in lasts on this computer: 30 days, or only until the app quits when no keyring answers
 * (a minimal desktop, a remote session), so the card never promises what the computer cannot keep.
 * With `onlyWarning` it stays empty while the keyring keeps the sign-in.
 */
export function KeepSignInNote({ onlyWarning = false }: { onlyWarning?: boolean }) {
  useLanguage();
  const { session } = useServices();
  const { keyring } = useSession(session);
  if (keyring === false) {
    return (
      <p className="signin-note" role="status" data-keyring="missing">
        {bilingual(
          "Sign-in can’t be kept on this computer: no keyring (Secret Service) answers here, so you stay signed in only until QUV skills closes.",
          "Oturum bu bilgisayarda saklanamıyor: burada yanıt veren bir anahtarlık (Secret Service) yok, bu yüzden oturumun yalnızca QUV skills kapanana kadar açık kalır.",
        )}
      </p>
    );
  }
  if (onlyWarning) return null;
  return (
    <p className="signin-note">
      {bilingual(
        `Your ${SITE_HOST} account. You stay signed in on this computer for 30 days.`,
        `${SITE_HOST} hesabın. Bu bilgisayarda 30 gün oturum açık kalır.`,
      )}
    </p>
  );
}
