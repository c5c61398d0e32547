import { afterEach, describe, expect, it } from "vitest";
import { LanguageStore } from "../i18n/language";
import type { SiteError } from "../site/errors";
import { communityErrorText, durationText, postFailure, type CommunityContext } from "./errors";

afterEach(() => LanguageStore.setLanguage("en"));

describe("durationText", () => {
  it.each([
    [0, "1 s"],
    [0.2, "1 s"],
    [59, "59 s"],
    [60, "1 min"],
    [61, "2 min"],
    [90, "2 min"],
  ])("%s seconds", (seconds, text) => {
    expect(durationText(seconds)).toBe(text);
  });

  it("speaks Turkish", () => {
    LanguageStore.setLanguage("tr");
    expect(durationText(30)).toBe("30 sn");
    expect(durationText(90)).toBe("2 dk");
  });
});

describe("postFailure", () => {
  it.each<[SiteError, unknown]>([
    [{ kind: "unauthenticated" }, { kind: "signin", text: "Your session ended. Sign in again to post." }],
    [{ kind: "emailUnverified" }, { kind: "verify", text: "Verify your email to post in the community." }],
    [
      { kind: "rateLimited", retryAfter: 90 },
      { kind: "rate", retryAfter: 90, text: "You are posting faster than the community allows. Try again in 2 min." },
    ],
    [{ kind: "offline" }, { kind: "message", retry: true, text: "You are offline. Your text is kept here; send it when the connection is back." }],
    [{ kind: "timeout" }, { kind: "message", retry: true, text: "quvskills.com did not answer in time." }],
    [{ kind: "validation", code: "too-long", field: "title.text" }, { kind: "fields", fields: { title: "This is too long." } }],
    [
      { kind: "validation", code: "gecersiz" },
      { kind: "message", retry: false, text: "The site did not accept this. Check the channel, title and text." },
    ],
    [{ kind: "validation", code: "x" }, { kind: "message", retry: false, text: "Check what you entered." }],
    [
      { kind: "forbidden", code: "yeni-hesap", detail: { wait: 45_000 } },
      { kind: "message", retry: false, text: "New accounts can comment here in 45 s." },
    ],
    [{ kind: "forbidden", code: "kanal" }, { kind: "fields", fields: { channel: "Only the team can post in this channel." } }],
    [{ kind: "forbidden", code: "kilitli" }, { kind: "message", retry: false, text: "This topic is locked." }],
  ])("%j", (error, result) => {
    expect(postFailure(error)).toEqual(result);
  });
});

describe("communityErrorText", () => {
  it.each<[SiteError, CommunityContext, string]>([
    [{ kind: "forbidden", code: "uye" }, "page", "Join this community to do this."],
    [{ kind: "notFound", code: "uye-degil" }, "chat", "The chat is open to members only."],
    [{ kind: "forbidden", code: "kapali" }, "chat", "This community is read-only for now."],
    [{ kind: "forbidden", code: "kapali" }, "members", "This person does not accept invitations."],
    [{ kind: "forbidden", code: "sahip" }, "join", "Founders cannot leave their community. Hand it to a moderator first in Manage → Members."],
    [{ kind: "forbidden", code: "sahip" }, "page", "This is yours already."],
    [{ kind: "conflict", code: "alinmis" }, "create", "This address is taken. Try another one."],
    [{ kind: "validation", code: "icerik" }, "chat", "The message was not sent: it is empty, too long, has more than three links or words that are not allowed."],
    [{ kind: "validation", code: "icerik" }, "topics", "This text contains words that are not allowed."],
    [{ kind: "forbidden", code: "yetki" }, "join", "You cannot join this community right now."],
    [{ kind: "notFound" }, "chat", "This message is no longer there."],
    [{ kind: "notFound" }, "page", "This community is not available. The address may be wrong, it may have closed, or it is open to members only."],
    [{ kind: "validation", code: "gecersiz" }, "report", "This could not be reported. You cannot report your own posts."],
    [{ kind: "validation" }, "chat", "The message was not sent: it is empty or too long."],
    [{ kind: "rateLimited", retryAfter: 30 }, "chat", "You are writing very fast. Wait a moment and try again."],
    [{ kind: "rateLimited", retryAfter: 30 }, "page", "Too many tries for now. Try again in 1 min."],
    [{ kind: "emailUnverified" }, "join", "Verify your email first."],
    [{ kind: "server" }, "page", "quvskills.com had a problem. Try again."],
  ])("%j in %s", (error, context, text) => {
    expect(communityErrorText(error, context)).toBe(text);
  });
});
