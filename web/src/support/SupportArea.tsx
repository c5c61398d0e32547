import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { bilingual, useLanguage } from "../i18n/language";
import { SITE_HOST } from "../config/site";
import { useAccountList } from "../site/accountList";
import { useSession } from "../site/session";
import { useServices } from "../services";
import { useRoot } from "../navigation/rootContext";
import { Button } from "../ui/Button";
import { EmptyState } from "../ui/feedback";
import { deskIsEmpty, supportCommands } from "./api";
import { Desk, LoadingNote } from "./Desk";
import { NewRequest } from "./NewRequest";
import { Thread } from "./Thread";
import type { SupportRoute } from "../navigation/supportRoute";

/** `seq` is the route that opened the thread: a new route reads the thread afresh. */
type Screen = { kind: "list" } | { kind: "new" } | { kind: "thread"; id: string; notice: string | null; seq?: number };

export type SupportProps = {
  signIn: () => Promise<boolean>;
  verify: () => Promise<boolean>;
  route?: SupportRoute | null;
};

/** "Help & support": one's requests to the team, their threads and the reports one filed. */
export function SupportScreen({ signIn, verify, route }: SupportProps) {
  useLanguage();
  const { siteLayer, session: store } = useServices();
  const session = useSession(store);
  const commands = useMemo(() => supportCommands(siteLayer.siteCall), [siteLayer]);
  const desk = useAccountList(commands.desk, deskIsEmpty, store);
  const [screen, setScreen] = useState<Screen>(route?.ticket ? { kind: "thread", id: route.ticket, notice: null } : { kind: "list" });
  const [opened, setOpened] = useState<ReadonlySet<string>>(new Set());
  const heading = useRef<HTMLHeadingElement | null>(null);

  useEffect(() => {
    if (!route) return;
    setScreen(route.ticket ? { kind: "thread", id: route.ticket, notice: null, seq: route.seq } : { kind: "list" });
  }, [route]);

  const reloadWhen = useCallback(
    (ask: () => Promise<boolean>) => () => {
      void ask().then((through) => {
        if (through) desk.reload();
      });
    },
    [desk],
  );
  const handlers = { signIn: reloadWhen(signIn), verify: reloadWhen(verify) };

  const backToList = () => {
    setScreen({ kind: "list" });
    desk.reload();
    requestAnimationFrame(() => heading.current?.focus());
  };

  const user = session.user;
  let body: React.ReactNode;
  if (!user && session.status === "signing-in") body = <LoadingNote label={bilingual("Loading your requests", "Kayıtların yükleniyor")} />;
  else if (!user)
    body = (
      <EmptyState
        title={bilingual("Sign in to contact support", "Destek için giriş yap")}
        body={bilingual(
          `Requests and answers belong to your ${SITE_HOST} account, so you can follow them on any device.`,
          `Kayıtlar ve yanıtlar ${SITE_HOST} hesabına bağlıdır; onları her cihazdan izleyebilirsin.`,
        )}
        actions={<Button variant="primary" onClick={handlers.signIn}>{bilingual("Sign in", "Giriş yap")}</Button>}
      />
    );
  else if (!user.emailVerified || desk.error?.kind === "emailUnverified")
    body = (
      <EmptyState
        title={bilingual("Verify your email first", "Önce e-postanı doğrula")}
        body={bilingual("The team answers verified accounts, so replies reach you. It takes a minute.", "Ekip doğrulanmış hesaplara yanıt verir; böylece yanıtlar sana ulaşır. Bir dakika sürer.")}
        actions={<Button variant="primary" onClick={handlers.verify}>{bilingual("Verify email", "E-postayı doğrula")}</Button>}
      />
    );
  else if (screen.kind === "new")
    body = (
      <NewRequest
        commands={commands}
        handlers={handlers}
        onCancel={backToList}
        onSent={(ticket) => {
          desk.reload();
          setScreen({
            kind: "thread",
            id: ticket.id,
            notice: bilingual(`Request ${ticket.no} sent. Replies appear here.`, `${ticket.no} numaralı kayıt gönderildi. Yanıtlar burada görünür.`),
          });
        }}
      />
    );
  else if (screen.kind === "thread")
    body = (
      <Thread
        key={`${screen.id}:${screen.seq ?? 0}`}
        id={screen.id}
        notice={screen.notice}
        commands={commands}
        handlers={handlers}
        onLoaded={(id) => setOpened((current) => (current.has(id) ? current : new Set(current).add(id)))}
        onBack={backToList}
      />
    );
  else body = <Desk desk={desk} opened={opened} onNew={() => setScreen({ kind: "new" })} onOpen={(id) => setScreen({ kind: "thread", id, notice: null })} />;

  return (
    <div className="support-area">
      <h1 id="hd-title" tabIndex={-1} ref={heading}>
        {bilingual("Help & support", "Yardım ve destek")}
      </h1>
      <p className="support-lede">
        {bilingual(
          "Write to the QUV team about a problem, your account or payments, or send a suggestion. Answers arrive here.",
          "Bir sorun, hesabın ya da ödemelerin hakkında QUV ekibine yaz ya da öneri gönder. Yanıtlar burada görünür.",
        )}
      </p>
      {body}
    </div>
  );
}

/** The support area as the root mounts it. */
export function SupportView() {
  const root = useRoot();
  const reason = bilingual("Sign in to contact support.", "Destek için giriş yap.");
  return (
    <SupportScreen
      signIn={() => root.requireAccount(reason)}
      verify={() => root.requireVerified(bilingual("Verify your email to contact support.", "Destek için önce e-postanı doğrula."))}
      route={root.supportRoute}
    />
  );
}
