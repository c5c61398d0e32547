import type { Profile } from "../site/people";

/**
 * One's own profile after a change, as the site answered it. An answer that does not say whether the
 * profile is open (the host writes null then) keeps what was known: a missing word never makes the
 * profile read as closed.
 */
export function savedProfile(known: Profile | null, answer: Profile): Profile {
  return { ...answer, open: answer.open ?? known?.open, me: true };
}
