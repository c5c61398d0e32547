import { Lock } from "lucide-react";
import { bilingual, useLanguage } from "../i18n/language";
import { Button } from "../ui/Button";
import { CommunityChat } from "./CommunityChat";
import { PAGE_SLOTS, type PageSlotProps } from "./pageSlots";
import { actionLabel, isMember, type MembershipAction } from "./standing";

/** The Chat tab: the chat for members, a locked panel with the way in for everyone else. */
export function ChatTab(props: PageSlotProps & { primary?: MembershipAction; run: (action: MembershipAction) => Promise<void> }) {
  useLanguage();
  const { community, standing, share, primary, run } = props;
  if (isMember(standing)) {
    const moderation = PAGE_SLOTS.chatModeration;
    return (
      <CommunityChat
        id={community.id}
        name={community.name}
        canWrite={!!community.can?.chat}
        slow={community.slow ?? 0}
        owner={community.owner ?? null}
        share={share}
        moderation={moderation ? (message, remove) => moderation({ ...props, message, remove }) : undefined}
      />
    );
  }
  const text =
    standing === "pending"
      ? bilingual(
          "Your request reached the moderators. Once they accept it, you can join the chat too.",
          "İsteğin yöneticilere ulaştı. Kabul edilince sohbete sen de katılırsın.",
        )
      : standing === "signed-out"
        ? bilingual("The chat is open to members. Sign in and join to write here.", "Sohbet üyelere açık. Yazmak için giriş yap ve katıl.")
        : bilingual("The chat is open to members only. Join to write here too.", "Sohbet yalnız üyelere açık. Katılınca sen de yazabilirsin.");
  return (
    <div className="community-locked-panel">
      <Lock size={20} aria-hidden="true" />
      <p>{text}</p>
      {primary ? (
        <Button variant="primary" onClick={() => void run(primary)}>
          {actionLabel(primary)}
        </Button>
      ) : null}
    </div>
  );
}
