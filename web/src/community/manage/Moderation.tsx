import { useMemo, useState } from "react";
import { bilingual, useLanguage } from "../../i18n/language";
import { useServices } from "../../services";
import { toSiteError } from "../../site/errors";
import { Button } from "../../ui/Button";
import type { BoardTopic } from "../board";
import type { ChatMessageRef, PageSlotProps } from "../slotTypes";
import { manageCommands } from "./api";
import { manageCapabilities } from "./capabilities";
import { ConfirmDialog } from "./ConfirmDialog";
import { manageErrorText } from "./errorText";
import type { ManagePanelCommunity } from "./ManagePanel";

type TopicAction = "pin" | "lock" | "delete";

function topicDoneText(action: TopicAction, on: boolean): string {
  if (action === "pin") return on ? bilingual("Pinned to the top.", "En üste sabitlendi.") : bilingual("No longer pinned.", "Sabitleme kaldırıldı.");
  if (action === "lock") return on ? bilingual("Closed to new replies.", "Yeni yanıtlara kapatıldı.") : bilingual("Open to replies again.", "Yanıtlara yeniden açıldı.");
  return bilingual("Topic deleted.", "Konu silindi.");
}

/** Pin, close and delete on a topic of the board, for a moderator with the topics right; each reloads the board. */
export function TopicModeration({ community, topic, note, reloadBoard }: PageSlotProps & { topic: BoardTopic; reloadBoard: () => void }) {
  useLanguage();
  const { siteLayer } = useServices();
  const commands = useMemo(() => manageCommands(siteLayer.siteCall), [siteLayer]);
  const [flags, setFlags] = useState({ pinned: !!topic.pinned, locked: topic.locked, deleted: false });
  const [busy, setBusy] = useState(false);
  const [confirming, setConfirming] = useState<{ error: string | null } | null>(null);
  const caps = manageCapabilities(community as ManagePanelCommunity);
  if (!caps.topics || caps.frozen || flags.deleted) return null;

  const run = async (action: TopicAction) => {
    if (busy) return;
    setBusy(true);
    try {
      await commands.topic(topic.id, action);
      const on = action === "pin" ? !flags.pinned : action === "lock" ? !flags.locked : true;
      setFlags((current) => ({
        pinned: action === "pin" ? on : current.pinned,
        locked: action === "lock" ? on : current.locked,
        deleted: action === "delete",
      }));
      setConfirming(null);
      note(topicDoneText(action, on));
      reloadBoard();
    } catch (error) {
      const text = manageErrorText(toSiteError(error), "topic");
      if (action === "delete") setConfirming({ error: text });
      else note(text);
    } finally {
      setBusy(false);
    }
  };

  return (
    <span className="manage-topic-actions">
      <Button size="sm" variant="ghost" disabled={busy} onClick={() => void run("pin")}>
        {flags.pinned ? bilingual("Unpin", "Sabitlemeyi kaldır") : bilingual("Pin", "Sabitle")}
      </Button>
      <Button size="sm" variant="ghost" disabled={busy} onClick={() => void run("lock")}>
        {flags.locked ? bilingual("Reopen replies", "Yanıtlara yeniden aç") : bilingual("Close replies", "Yanıtlara kapat")}
      </Button>
      <Button size="sm" variant="ghost" disabled={busy} onClick={() => setConfirming({ error: null })}>
        {bilingual("Delete topic", "Konuyu sil")}
      </Button>
      <ConfirmDialog
        open={confirming !== null}
        title={bilingual(`Delete “${topic.title}”?`, `“${topic.title}” silinsin mi?`)}
        consequence={bilingual(
          "The topic and every reply in it are deleted for everyone. This cannot be undone.",
          "Konu ve içindeki bütün yanıtlar herkes için silinir. Geri alınamaz.",
        )}
        points={[bilingual("The log records that you deleted a topic; its text is not kept.", "Kayıt bir konu sildiğini yazar; metni saklanmaz.")]}
        confirmLabel={bilingual("Delete topic", "Konuyu sil")}
        busy={busy}
        error={confirming?.error}
        onConfirm={() => void run("delete")}
        onCancel={() => setConfirming(null)}
      />
    </span>
  );
}

/** Deleting another member's chat message, for a moderator with the chat right. */
export function ChatModeration({ community, message, remove }: PageSlotProps & { message: ChatMessageRef; remove: () => void }) {
  useLanguage();
  const { siteLayer } = useServices();
  const commands = useMemo(() => manageCommands(siteLayer.siteCall), [siteLayer]);
  const [confirming, setConfirming] = useState<{ busy: boolean; error: string | null } | null>(null);
  const caps = manageCapabilities(community as ManagePanelCommunity);
  const id = Number(message.id);
  if (!caps.chat || !community.can?.chat || caps.frozen || message.mine || !Number.isSafeInteger(id)) return null;
  const name = message.sender?.name || bilingual("a deleted account", "silinmiş bir hesap");

  const confirm = async () => {
    setConfirming({ busy: true, error: null });
    try {
      await commands.deleteChat(community.id, id);
      setConfirming(null);
      remove();
    } catch (error) {
      setConfirming({ busy: false, error: manageErrorText(toSiteError(error), "chat") });
    }
  };

  return (
    <>
      <Button size="sm" variant="ghost" aria-label={bilingual(`Delete the message from ${name}`, `${name} mesajını sil`)} onClick={() => setConfirming({ busy: false, error: null })}>
        ×
      </Button>
      <ConfirmDialog
        open={confirming !== null}
        title={bilingual("Delete this message?", "Bu mesaj silinsin mi?")}
        consequence={bilingual(`The message from ${name} disappears for everyone in the chat.`, `${name} mesajı sohbetteki herkes için kaybolur.`)}
        points={[
          bilingual("The log records that you deleted a message; its text is not kept.", "Kayıt bir mesaj sildiğini yazar; metni saklanmaz."),
          bilingual("Messages from the owner and moderators can only be deleted by the owner.", "Sahibin ve moderatörlerin mesajlarını yalnız sahip silebilir."),
        ]}
        confirmLabel={bilingual("Delete message", "Mesajı sil")}
        busy={confirming?.busy}
        error={confirming?.error}
        onConfirm={() => void confirm()}
        onCancel={() => setConfirming(null)}
      />
    </>
  );
}
