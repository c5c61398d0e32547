import { useMemo } from "react";
import { bilingual, useLanguage } from "../i18n/language";
import { useServices } from "../services";
import { useRoot } from "../navigation/rootContext";
import { useFlash } from "../community/useFlash";
import { notificationPollerFor } from "../notifications/store";
import { peopleFor, type MessagePerson } from "../site/people";
import { peopleChannel } from "../navigation/peopleChannel";
import type { PeopleOps } from "./gate";
import { MessagesScreen, type MessagesTarget } from "./MessagesScreen";
import { PeopleScreen } from "./PeopleScreen";

/** The People and Messages sub-tabs of Community, rebuilt for every request of the people channel. */
export function PeopleArea({ subTab }: { subTab: "people" | "messages" }) {
  const root = useRoot();
  return <PeopleBody key={root.peopleRoute?.n ?? 0} subTab={subTab} />;
}

function PeopleBody({ subTab }: { subTab: "people" | "messages" }) {
  useLanguage();
  const root = useRoot();
  const { siteLayer, site } = useServices();
  const [flashText, flash] = useFlash();
  const commands = useMemo(() => peopleFor(siteLayer.siteCall), [siteLayer]);
  const notifications = useMemo(() => notificationPollerFor(site), [site]);
  const request = root.peopleRoute?.request ?? null;
  const ops: PeopleOps = {
    requestSignIn: root.requireAccount,
    requestVerification: root.requireVerified,
    openTool: (key) => void root.openTool(key),
    openLink: root.openLink,
    openPrivacy: () => root.navigate("privacy"),
    flash,
  };
  const openProfile = (person: MessagePerson) => peopleChannel.profile(person.handle || person.id, person.name);
  const profileOpen = subTab === "people" && request?.kind === "profile";

  let target: MessagesTarget = null;
  if (request?.kind === "conversation") target = { kind: "conversation", id: request.conversation };
  else if (request?.kind === "compose") target = { kind: "compose", user: request.user, name: request.name };

  return (
    <div className="people-area" data-sub-tab={subTab}>
      {profileOpen ? null : (
        <header className="community-head">
          <p className="community-eyebrow">{bilingual("Community", "Topluluk")}</p>
          <h1>{subTab === "people" ? bilingual("People", "Kişiler") : bilingual("Messages", "Mesajlar")}</h1>
          <p className="community-lede">
            {subTab === "people"
              ? bilingual("Find people who build with the same agents, connect with them and see their work.", "Aynı ajanlarla üreten kişileri bul, onlarla bağlan ve işlerini gör.")
              : bilingual(
                  "Private conversations with your connections, and requests from people you do not know yet.",
                  "Bağlantılarınla özel sohbetler ve henüz tanımadığın kişilerden gelen istekler.",
                )}
          </p>
        </header>
      )}
      <p className="community-flash" role="status" aria-live="polite">
        {flashText}
      </p>
      {subTab === "messages" ? (
        <MessagesScreen
          commands={commands}
          ops={ops}
          notifications={notifications}
          target={target}
          initialBox={request?.kind === "messages" ? request.box : "inbox"}
          openProfile={openProfile}
        />
      ) : (
        <PeopleScreen commands={commands} ops={ops} request={request} />
      )}
    </div>
  );
}
