import { bilingual } from "../i18n/language";
import { SessionStore } from "../site/session";
import type { SiteUser } from "../site/models";

/**
 * What the people and message screens reach the application through: the sign-in and verification
 * requests (each answers whether the user now may go on) and the ways out of the screens.
 */
export type PeopleOps = {
  requestSignIn: (reason: string) => Promise<boolean>;
  requestVerification: (reason: string) => Promise<boolean>;
  openTool: (key: string) => void;
  openLink: (link: string) => void;
  openPrivacy: () => void;
  flash: (text: string) => void;
};

type User = Pick<SiteUser, "emailVerified"> | null;

const signInText = () => bilingual("Sign in to continue.", "Devam etmek için giriş yap.");
const verifyText = () => bilingual("Verify your email to continue.", "Devam etmek için e-postanı doğrula.");

/**
 * Whether an action that needs an account may go on: a signed-in user passes (a verified one when
 * verification is needed); otherwise the user is asked to sign in, then to verify. Without the
 * screens' operations the answer is what the session holds now.
 */
export async function accountGate(
  ops: Pick<PeopleOps, "requestSignIn" | "requestVerification"> | null,
  needVerified: boolean,
  reason?: string,
  user: () => User = () => SessionStore.snapshot().user,
): Promise<boolean> {
  const signIn = ops ? ops.requestSignIn : async () => user() !== null;
  const verify = ops ? ops.requestVerification : async () => user()?.emailVerified === true;
  const current = user();
  if (current) {
    if (!needVerified || current.emailVerified) return true;
    return verify(reason ?? verifyText());
  }
  if (!(await signIn(reason ?? signInText()))) return false;
  if (!needVerified) return true;
  if (user()?.emailVerified) return true;
  return verify(reason ?? verifyText());
}
