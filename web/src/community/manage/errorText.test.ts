import { describe, expect, it } from "vitest";
import type { SiteError } from "../../site/errors";
import { SITE_HOST } from "../../config/site";
import { manageErrorText, sectionUnavailable, type ManageContext } from "./errorText";

describe("manageErrorText", () => {
  it.each<[SiteError, ManageContext, string]>([
    [{ kind: "forbidden", code: "yetki" }, "media", "Only the owner and moderators with the pictures permission can change pictures."],
    [{ kind: "forbidden", code: "yetki" }, "delete", "Only the owner can delete this community, and not while the QUV team is reviewing it."],
    [{ kind: "forbidden", code: "yetki" }, "edit", "You are not allowed to do this here any more. Reload the community to see your current permissions."],
    [{ kind: "forbidden", code: "kapali" }, "chat", "This community is read-only for now."],
    [{ kind: "forbidden", code: "kapali" }, "invite", "This person does not accept community invitations."],
    [{ kind: "forbidden", code: "yeni-hesap" }, "transfer", "The new owner’s account must be at least 7 days old and verified."],
    [{ kind: "forbidden", code: "cok-topluluk" }, "accept-transfer", "You already own 10 communities, the most one account can have."],
    [{ kind: "forbidden", code: "cok-topluluk" }, "transfer", "This moderator cannot own more communities."],
    [{ kind: "conflict", code: "yonetici-siniri" }, "role", "A community can have at most 10 moderators. Remove one to make room."],
    [{ kind: "conflict", code: "devir-var" }, "transfer", "An ownership offer is already open. Withdraw it first."],
    [{ kind: "notFound" }, "invite", "No one with this username was found."],
    [{ kind: "notFound" }, "perms", "This person is no longer on this list. Reload the list."],
    [{ kind: "notFound", code: "yok" }, "insights", `This is not available to you, or not on ${SITE_HOST} yet.`],
    [{ kind: "notFound" }, "edit", "This community is no longer there."],
    [{ kind: "validation", code: "gorsel", field: "image" }, "media", "This file is not a picture. Choose WebP, JPEG or PNG."],
    [{ kind: "validation", code: "gecersiz" }, "role", "Enter a username like @ada."],
    [{ kind: "validation", code: "gecersiz" }, "edit", "A field is missing or not valid."],
    [{ kind: "tooLarge" }, "media", "The picture is too large even after shrinking. Try a smaller one."],
    [{ kind: "unavailable", code: "gorsel-kapali" }, "media", `Picture uploads are switched off on ${SITE_HOST} right now.`],
    [{ kind: "rateLimited", retryAfter: 600 }, "media", "You reached today’s upload limit. Try again tomorrow."],
    [{ kind: "rateLimited", retryAfter: 61 }, "edit", "Too many changes for now. Try again in 2 min."],
    [{ kind: "rateLimited" }, "members", "Too many changes for now. Try again in 1 min."],
    [{ kind: "emailUnverified" }, "edit", "Verify your email first."],
    [{ kind: "offline" }, "edit", `No connection to ${SITE_HOST}.`],
  ])("%j in %s", (error, context, text) => expect(manageErrorText(error, context)).toBe(text));

  it("knows when a section is not open at all", () => {
    expect([
      sectionUnavailable({ kind: "desktopOnly" }),
      sectionUnavailable({ kind: "notFound", code: "yok" }),
      sectionUnavailable({ kind: "notFound" }),
      sectionUnavailable({ kind: "offline" }),
    ]).toEqual([true, true, false, false]);
  });
});
