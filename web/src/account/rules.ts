/** Local checks of the sign-in card, applied before anything is sent. */

export const PASSWORD_MIN = 15;
export const PASSWORD_MAX = 200;
export const NAME_MIN = 2;
export const NAME_MAX = 40;
export const EMAIL_MAX = 254;
export const LINK_MAX = 400;

const COMMON_PASSWORDS = new Set([
  "123456789012345",
  "1234567890123456",
  "12345678901234567890",
  "abcdefghijklmnop",
  "abcdefghijklmnopqrstuvwxyz",
  "qwertyuiopasdfgh",
  "qwertyuiopasdfghjkl",
  "1q2w3e4r5t6y7u8i",
  "asdfghjklzxcvbnm",
  "zxcvbnmasdfghjkl",
  "qazwsxedcrfvtgby",
  "aaaaaaaaaa",
  "1111111111",
  "passwordpassword",
  "password1234567",
  "iloveyou12345678",
  "welcome123456789",
  "sunshine12345678",
  "football12345678",
  "monkey1234567890",
  "dragon1234567890",
  "sifre",
  "sifre1234567890",
  "parola",
  "parola123456789",
  "galatasaray1905",
  "fenerbahce1907",
  "besiktas1903",
  "trabzonspor1967",
  "mustafakemalataturk",
]);

const WORD_AND_DIGITS = /^(password|qwerty|letmein|welcome|admin|sifre|parola)[0-9!@#$%^&*._-]+$/;

export function codePoints(text: string): number {
  return Array.from(text).length;
}

export function isEmail(text: string): boolean {
  return /^[^\s@]+@[^\s@]+\.[^\s@.]+$/.test(text.trim());
}

export type PasswordRules = { length: boolean; guessable: boolean; email: boolean };

/** Each rule holds only for a non-empty password. `guessable` true means: not guessable. */
export function passwordRules(password: string, email: string): PasswordRules {
  if (password === "") return { length: false, guessable: false, email: false };
  const lower = password.toLowerCase();
  const chars = Array.from(password);
  // A single character counts as one repeated character, as the site's own check has it.
  const repeated = chars.every((c) => c === chars[0]);
  const mail = email.trim().toLowerCase();
  const local = mail.split("@")[0];
  return {
    length: chars.length >= PASSWORD_MIN,
    guessable: !COMMON_PASSWORDS.has(lower) && !repeated && !WORD_AND_DIGITS.test(lower),
    email: lower !== mail && lower !== local,
  };
}

export function passwordAcceptable(password: string, email: string): boolean {
  const rules = passwordRules(password, email);
  return rules.length && rules.guessable && rules.email && codePoints(password) <= PASSWORD_MAX;
}

export type PasswordProblem = "missing" | "length" | "guessable" | "email" | null;

/** The first failing rule in the order length, guessable, e-mail. */
export function passwordProblem(password: string, email: string): PasswordProblem {
  if (password === "") return "missing";
  const rules = passwordRules(password, email);
  if (!rules.length) return "length";
  if (!rules.guessable) return "guessable";
  if (!rules.email) return "email";
  return null;
}

export type NameProblem = "missing" | "short" | "long" | null;

export function nameProblem(name: string): NameProblem {
  const n = codePoints(name.trim());
  if (n === 0) return "missing";
  if (n < NAME_MIN) return "short";
  if (n > NAME_MAX) return "long";
  return null;
}
