import { bilingual, useLanguage } from "../i18n/language";
import { countLabel } from "../i18n/format";
import { SITE_HOST } from "../config/site";
import { Menu, type MenuEntry } from "../ui/Menu";

export type AccountShown = {
  name: string;
  email: string;
  verified?: boolean;
  credits?: number;
  offline?: boolean;
  preview?: boolean;
};

export type AccountMenuHandlers = {
  onSettings: () => void;
  onSignOut: () => void;
  onDashboard?: () => void;
  onDeveloper?: () => void;
  onSupport?: () => void;
  onVerify?: () => void;
  onSignIn?: () => void;
  onProfile?: () => void;
  onMessages?: () => void;
  onPeople?: () => void;
  unreadMessages?: boolean;
};

export function accountInitial(account: AccountShown): string {
  const source = account.name.trim() || account.email.trim();
  return source ? Array.from(source)[0].toUpperCase() : "?";
}

export function AccountMenu({ account, ...handlers }: { account: AccountShown } & AccountMenuHandlers) {
  useLanguage();
  const unverified = !account.preview && account.verified === false;
  const spoken = [
    bilingual(`Account menu, ${account.name}`, `Hesap menüsü, ${account.name}`),
    unverified ? bilingual("email not verified", "e-posta doğrulanmadı") : null,
    account.offline ? bilingual("offline", "çevrimdışı") : null,
  ]
    .filter(Boolean)
    .join(", ");
  const state = account.preview
    ? bilingual(`No ${SITE_HOST} account`, `${SITE_HOST} hesabı yok`)
    : account.offline
      ? bilingual("Offline: showing your saved account", "Çevrimdışı: kayıtlı hesabın gösteriliyor")
      : unverified
        ? bilingual("Email not verified", "E-posta doğrulanmadı")
        : bilingual("Email verified", "E-posta doğrulandı");

  const items: MenuEntry[] = [];
  const add = (id: string, label: string, run: (() => void) | undefined, ariaLabel?: string) => {
    if (run) items.push({ id, label, onSelect: run, ariaLabel });
  };
  if (account.preview) add("signin", bilingual(`Sign in to ${SITE_HOST}`, `${SITE_HOST}’a giriş yap`), handlers.onSignIn);
  if (unverified) add("verify", bilingual("Verify email", "E-postayı doğrula"), handlers.onVerify);
  add("dashboard", bilingual("Dashboard", "Panel"), handlers.onDashboard);
  if (!account.preview) {
    add("profile", bilingual("Your profile", "Profilin"), handlers.onProfile);
    const messages = bilingual("Messages", "Mesajlar");
    add(
      "messages",
      messages,
      handlers.onMessages,
      handlers.unreadMessages ? `${messages}, ${bilingual("unread messages", "okunmamış mesaj")}` : undefined,
    );
    add("people", bilingual("People", "Kişiler"), handlers.onPeople);
  }
  add("developer", bilingual("Developer portal", "Geliştirici portalı"), handlers.onDeveloper);
  add("support", bilingual("Help & support", "Yardım ve destek"), handlers.onSupport);
  add("settings", bilingual("Settings", "Ayarlar"), handlers.onSettings);
  items.push({ id: "sep", type: "separator" });
  add("signout", account.preview ? bilingual("Leave preview", "Önizlemeden çık") : bilingual("Sign out", "Çıkış yap"), handlers.onSignOut);

  return (
    <Menu
      label={bilingual("Account", "Hesap")}
      placement="bottom-end"
      header={
        <div className="account-menu-header">
          <div className="account-menu-name">{account.name}</div>
          {account.email ? <div className="account-menu-email">{account.email}</div> : null}
          <div className="account-menu-state">{state}</div>
          {typeof account.credits === "number" ? (
            <div className="account-menu-credits">{countLabel(account.credits, ["credit", "credits"], "kredi")}</div>
          ) : null}
        </div>
      }
      items={items}
      trigger={
        <button type="button" className="account-trigger" aria-label={spoken}>
          <span aria-hidden="true">{accountInitial(account)}</span>
          {unverified || account.offline ? <span className="account-trigger-dot" aria-hidden="true" /> : null}
        </button>
      }
    />
  );
}
