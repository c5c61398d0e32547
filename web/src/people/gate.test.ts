import { describe, expect, it, vi } from "vitest";
import { accountGate } from "./gate";

type User = { emailVerified: boolean } | null;

function ops(answers: { signIn?: boolean; verify?: boolean; after?: User }, holder: { user: User }) {
  return {
    requestSignIn: vi.fn(async (_reason: string) => {
      if (answers.signIn && answers.after !== undefined) holder.user = answers.after;
      return answers.signIn ?? false;
    }),
    requestVerification: vi.fn(async (_reason: string) => answers.verify ?? false),
  };
}

describe("accountGate", () => {
  it.each<[string, User, boolean, { signIn?: boolean; verify?: boolean; after?: User }, boolean, string[]]>([
    ["verified user, verification needed", { emailVerified: true }, true, {}, true, []],
    ["unverified user, no verification needed", { emailVerified: false }, false, {}, true, []],
    ["unverified user asked to verify, refuses", { emailVerified: false }, true, { verify: false }, false, ["verify"]],
    ["unverified user asked to verify, verifies", { emailVerified: false }, true, { verify: true }, true, ["verify"]],
    ["no user, sign-in refused", null, true, { signIn: false }, false, ["signIn"]],
    ["no user, signs in verified", null, true, { signIn: true, after: { emailVerified: true } }, true, ["signIn"]],
    ["no user, signs in unverified, then verifies", null, true, { signIn: true, after: { emailVerified: false }, verify: true }, true, ["signIn", "verify"]],
    ["no user, signs in, no verification needed", null, false, { signIn: true, after: { emailVerified: false } }, true, ["signIn"]],
  ])("%s", async (_name, user, needVerified, answers, expected, asked) => {
    const holder = { user };
    const context = ops(answers, holder);
    expect(await accountGate(context, needVerified, undefined, () => holder.user)).toBe(expected);
    const calls = [...(context.requestSignIn.mock.calls.length ? ["signIn"] : []), ...(context.requestVerification.mock.calls.length ? ["verify"] : [])];
    expect(calls).toEqual(asked);
  });

  it("passes the reason, or the default texts", async () => {
    const context = ops({ signIn: false }, { user: null });
    await accountGate(context, false, "Sign in to connect.", () => null);
    await accountGate(context, false, undefined, () => null);
    expect(context.requestSignIn.mock.calls.map(([reason]) => reason)).toEqual(["Sign in to connect.", "Sign in to continue."]);
    const verify = ops({ verify: false }, { user: null });
    await accountGate(verify, true, undefined, () => ({ emailVerified: false }));
    expect(verify.requestVerification).toHaveBeenCalledWith("Verify your email to continue.");
  });

  it.each<[User, boolean, boolean]>([
    [null, false, false],
    [{ emailVerified: false }, false, true],
    [{ emailVerified: false }, true, false],
    [{ emailVerified: true }, true, true],
  ])("without the screens' operations answers from the session (%o, verified %s)", async (user, needVerified, expected) => {
    expect(await accountGate(null, needVerified, undefined, () => user)).toBe(expected);
  });
});
