import { useEffect, useRef, useState } from "react";
import { bilingual, useLanguage } from "../../i18n/language";
import { PICTURE_ACCEPT, prepareCommunityPicture, type PictureKind, type PictureProblem, type PictureTools } from "../../lib/preparePicture";
import { toSiteError } from "../../site/errors";
import { Button } from "../../ui/Button";
import type { ManageCommands } from "./api";
import { manageErrorText } from "./errorText";

const PROBLEMS: Record<PictureProblem, () => string> = {
  type: () => bilingual("Choose a WebP, JPEG or PNG file.", "WebP, JPEG ya da PNG dosyası seç."),
  size: () => bilingual("This file is over 20 MB. Choose a smaller one.", "Bu dosya 20 MB’tan büyük. Daha küçüğünü seç."),
  "too-large": () =>
    bilingual("The picture stays too large even after shrinking. Try a simpler one.", "Görsel küçültüldükten sonra da çok büyük. Daha sade bir görsel dene."),
  unreadable: () => bilingual("This picture could not be opened. Try another file.", "Bu görsel açılamadı. Başka bir dosya dene."),
};

export function pictureProblemText(problem: PictureProblem): string {
  return PROBLEMS[problem]();
}

type PicturePickerProps = {
  communityId: string;
  kind: PictureKind;
  /** The picture shown now, as a data URL, when there is one. */
  current: string | null;
  frozen: boolean;
  commands: Pick<ManageCommands, "uploadPicture" | "removePicture">;
  reload: () => void;
  tools?: PictureTools;
};

/** Chooses, prepares, uploads and removes one of a community's two pictures. */
export function PicturePicker({ communityId, kind, current, frozen, commands, reload, tools }: PicturePickerProps) {
  useLanguage();
  const input = useRef<HTMLInputElement | null>(null);
  const [shown, setShown] = useState<string | null>(current);
  const [busy, setBusy] = useState(false);
  const [note, setNote] = useState<{ text: string; danger?: boolean } | null>(null);
  useEffect(() => setShown(current), [current]);
  const cover = kind === "cover";

  const upload = async (file: File) => {
    setBusy(true);
    setNote({ text: bilingual("Preparing the picture…", "Görsel hazırlanıyor…") });
    try {
      const prepared = await prepareCommunityPicture(file, kind, tools);
      if (!prepared.ok) {
        setNote({ text: pictureProblemText(prepared.problem), danger: true });
        return;
      }
      setNote({ text: bilingual("Uploading…", "Yükleniyor…") });
      await commands.uploadPicture(communityId, kind, prepared.dataUrl);
      setShown(prepared.dataUrl);
      setNote({ text: bilingual("Saved.", "Kaydedildi.") });
      reload();
    } catch (error) {
      setNote({ text: manageErrorText(toSiteError(error), "media"), danger: true });
    } finally {
      setBusy(false);
    }
  };

  const remove = async () => {
    setBusy(true);
    try {
      await commands.removePicture(communityId, kind);
      setShown(null);
      setNote({ text: bilingual("Picture removed.", "Görsel kaldırıldı.") });
      reload();
    } catch (error) {
      setNote({ text: manageErrorText(toSiteError(error), "media"), danger: true });
    } finally {
      setBusy(false);
    }
  };

  const title = cover ? bilingual("Cover", "Kapak") : bilingual("Picture", "Görsel");
  const choose = shown
    ? cover
      ? bilingual("Replace cover", "Kapağı değiştir")
      : bilingual("Replace picture", "Görseli değiştir")
    : cover
      ? bilingual("Choose cover", "Kapak seç")
      : bilingual("Choose picture", "Görsel seç");
  return (
    <section className="manage-picture" data-kind={kind} aria-label={title}>
      <h4>{title}</h4>
      {shown ? <img className="manage-picture-preview" src={shown} alt="" /> : <div className="manage-picture-empty" />}
      <p className="manage-hint">
        {cover
          ? bilingual("Wide, cropped to 3:1 from the centre. WebP, JPEG or PNG.", "Geniş, ortadan 3:1 kırpılır. WebP, JPEG ya da PNG.")
          : bilingual("Square, cropped from the centre. WebP, JPEG or PNG.", "Kare, ortadan kırpılır. WebP, JPEG ya da PNG.")}{" "}
        {cover ? "1500×500" : "512×512"}
      </p>
      <input
        ref={input}
        type="file"
        hidden
        accept={PICTURE_ACCEPT}
        aria-label={choose}
        data-picture-input={kind}
        onChange={(event) => {
          const file = event.target.files?.[0];
          event.target.value = "";
          if (file) void upload(file);
        }}
      />
      <div className="manage-actions">
        <Button onClick={() => input.current?.click()} disabled={frozen || busy}>
          {choose}
        </Button>
        {shown ? (
          <Button variant="ghost" onClick={() => void remove()} disabled={frozen || busy}>
            {bilingual("Remove", "Kaldır")}
          </Button>
        ) : null}
      </div>
      {note ? (
        <p className={note.danger ? "manage-error" : "manage-note"} role="status">
          {note.text}
        </p>
      ) : null}
    </section>
  );
}
