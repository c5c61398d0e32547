import { siteCall as defaultCall, type SiteCall } from "./call";
import type { FlowRequest, Me, MyComment, MyTopic, MyWork, ShelfItem, SiteUser } from "./models";

/** Wrappers of the account, marketplace, shelf and publishing commands over one site call. */
export function siteCommands(call: SiteCall) {
  return {
    siteSession: () => call<{ signedIn: boolean; user: SiteUser | null; keyring?: boolean; pending?: boolean }>("site_session"),
    siteMe: () => call<Me>("site_me"),
    siteLogin: (email: string, password: string, locale: string) => call<Me>("site_login", { email, password, locale }),
    siteRegister: (form: { name: string; email: string; password: string; locale: string }) =>
      call<Me>("site_register", { name: form.name, email: form.email, password: form.password, locale: form.locale }),
    siteLogout: () => call("site_logout"),
    siteResendVerification: (locale: string) => call("site_resend_verification", { locale }),
    siteVerifyEmail: (link: string) => call<Me>("site_verify_email", { link }),
    siteForgotPassword: (email: string, locale: string) => call("site_forgot_password", { email, locale }),
    siteResetPassword: (link: string, password: string) => call("site_reset_password", { link, password }),
    siteAccountUpdate: (action: unknown) => call<Me>("site_account_update", { action }),
    siteMyTopics: () => call<MyTopic[]>("site_my_topics"),
    siteMyComments: () => call<MyComment[]>("site_my_comments"),
    siteMyProducts: () => call<MyWork>("site_my_products"),
    siteShelf: () => call<ShelfItem[]>("site_shelf"),
    siteShelfAdd: (skill: string) => call("site_shelf_add", { skill }),
    siteShelfRemove: (skill: string) => call("site_shelf_remove", { skill }),
    siteTopicCreate: (topic: { channel: string; title: string; body: string; skill?: string | null }) =>
      call<{ id: string }>("site_topic_create", { topic: { ...topic, skill: topic.skill ?? null } }),
    siteCommentCreate: (comment: { target: string; text: string; kind?: string | null; parent?: string | null }) =>
      call<{ id: string }>("site_comment_create", {
        comment: { ...comment, kind: comment.kind ?? null, parent: comment.parent ?? null },
      }),
    siteVote: (kind: "topic" | "comment", id: string) => call<{ votes: number; voted: boolean }>("site_vote", { kind, id }),
    siteNotifications: () =>
      call<{ items: unknown[]; unread: number; dm: number; communities: number }>("site_notifications"),
    siteNotificationsRead: () => call("site_notifications_read"),
    siteBundles: (query: { q?: string | null; agent?: string | null }) =>
      call<unknown>("site_bundles", { q: query.q, agent: query.agent }),
    siteBundle: (id: string, page?: number) => call<unknown>("site_bundle", { id, page: page ?? 1 }),
    siteBundleUnlock: (id: string) => call<{ status: string; cost: number; free: boolean }>("site_bundle_unlock", { id }),
    siteCheckoutStart: (item: { plan: string } | { pack: string }) => call<string>("site_checkout_start", { item }),
    siteFlowOpen: (request: FlowRequest) => call<string>("site_flow_open", { request }),
    siteFlowClose: () => call("site_flow_close"),
    siteSubmitFree: (submission: { repo: string; note?: string | null; agents?: string[] | null }) =>
      call<{ repo: string }>("site_submit_free", { repo: submission.repo, note: submission.note, agents: submission.agents }),
    siteSubmitPaid: (submission: unknown) => call<{ id: string }>("site_submit_paid", { submission }),
    siteDeveloper: () => call<{ status?: string }>("site_developer"),
    siteDeveloperApply: (pitch: string, links: string[]) => call("site_developer_apply", { pitch, links }),
  };
}

export type SiteCommands = ReturnType<typeof siteCommands>;

export const site = siteCommands(defaultCall);
