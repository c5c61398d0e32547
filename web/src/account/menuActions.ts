import { bilingual } from "../i18n/language";
import { focusLater } from "../ui/focusLater";
import { peopleChannel } from "../navigation/peopleChannel";
import type { AccountMenuHandlers } from "./AccountMenu";

type Inputs = {
  navigate: (view: string) => void;
  signOut: () => void;
  requireAccount: (reason: string) => Promise<boolean>;
  requireVerified: (reason: string) => Promise<boolean>;
};

/** What the entries of the account menu do in the workspace; an area opened from it takes the focus to its title. */
export function accountMenuActions({ navigate, signOut, requireAccount, requireVerified }: Inputs): AccountMenuHandlers {
  const openArea = (view: string, titleId: string) => {
    navigate(view);
    focusLater(() => document.getElementById(titleId));
  };
  return {
    onSettings: () => openArea("settings", "settings-title"),
    onSignOut: signOut,
    onDashboard: () => navigate("account"),
    onDeveloper: () => navigate("developer"),
    onSupport: () => openArea("support", "hd-title"),
    onVerify: () => void requireVerified(bilingual("Verify your email.", "E-postanı doğrula.")),
    onSignIn: () => void requireAccount(""),
    onProfile: () => peopleChannel.profile(),
    onMessages: () => peopleChannel.messages(),
    onPeople: () => peopleChannel.people(),
  };
}
