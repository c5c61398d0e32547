import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { formatDayMonth, formatLongDate } from "../i18n/format";
import { bilingual, useLanguage } from "../i18n/language";
import { useServices } from "../services";
import { useRoot } from "../navigation/rootContext";
import { useAccountList } from "../site/accountList";
import { GITHUB_HOST, SITE_HOST } from "../config/site";
import { useSession } from "../site/session";
import { Button } from "../ui/Button";
import { Dialog } from "../ui/Dialog";
import { Skeleton } from "../ui/feedback";
import { createDraft, duplicateDraft, isBlankDraft, type Draft } from "./draft";
import { DraftFlow } from "./DraftFlow";
import { SignInGate } from "./Gates";
import { draftProblems } from "./problems";
import { readPublished, skillRows, untitled, type Published, type Row, type RowStatus } from "./rows";
import { agentsText } from "./StepPublish";
import { exportDraft, importPicked, readPicked } from "./transfer";
import { UpdatesSection } from "./UpdatesSection";
import { useDrafts } from "./useDrafts";

type Screen = { kind: "home" } | { kind: "flow"; id: string; step: 1 | 2 | 3 } | { kind: "sent"; id: string };

const TOAST_MS = 5200;

const STATUS: Record<RowStatus, () => string> = {
  draft: () => bilingual("Draft", "Taslak"),
  review: () => bilingual("In review", "İncelemede"),
  live: () => bilingual("Live", "Yayında"),
  changes: () => bilingual("Needs changes", "Düzeltme gerekli"),
};

const ACTION: Record<Row["action"], () => string> = {
  continue: () => bilingual("Continue", "Devam et"),
  fix: () => bilingual("Fix", "Düzelt"),
  view: () => bilingual("View", "Görüntüle"),
};

function rowMeta(row: Row): string {
  const when = formatDayMonth(new Date(row.at));
  const time = row.draftId && row.status === "draft" ? bilingual(`edited ${when}`, `${when} düzenlendi`) : bilingual(`sent ${when}`, `${when} gönderildi`);
  if (row.product) {
    const sales = row.product.sales ?? 0;
    return [bilingual("Paid", "Ücretli"), bilingual(`${sales} ${sales === 1 ? "sale" : "sales"}`, `${sales} satış`), time].join(" · ");
  }
  if (row.kind === "paid") return [bilingual("Paid", "Ücretli"), time].join(" · ");
  return [bilingual("Free", "Ücretsiz"), row.repo ? `${GITHUB_HOST}/${row.repo}` : null, time].filter(Boolean).join(" · ");
}

function explanation(row: Row): string {
  if (row.status === "review")
    return bilingual(
      "The QUV skills team is checking it. Nothing to do: it goes live when they approve it, and the status here changes.",
      "QUV skills ekibi onu kontrol ediyor. Yapacak bir şey yok: onaylanınca yayına girer ve buradaki durum değişir.",
    );
  if (row.status === "live")
    return row.kind === "paid"
      ? bilingual("It’s on sale. People can find it in the library and unlock it with credits.", "Satışta. İnsanlar onu kütüphanede bulup kredilerle açabilir.")
      : bilingual("It’s live. People can find it in the library and install it.", "Yayında. İnsanlar onu kütüphanede bulup kurabilir.");
  if (row.status === "changes") {
    if (row.draftId) return bilingual("The team asked for changes. Open the draft, make them, then publish again.", "Ekip değişiklik istedi. Taslağı aç, değişiklikleri yap, sonra yeniden yayınla.");
    return row.kind === "paid"
      ? bilingual("The team asked for changes. Write the skill again here (or import it), then publish it.", "Ekip değişiklik istedi. Skill’i burada yeniden yaz (ya da içe aktar), sonra yayınla.")
      : bilingual(
          "The team asked for changes. Update the repository on GitHub, then share it again from “Share a skill from GitHub”.",
          "Ekip değişiklik istedi. Depoyu GitHub’da güncelle, sonra “GitHub’dan skill paylaş” ile yeniden paylaş.",
        );
  }
  return "";
}

function ViewDialog({ row, draft, onClose, onOpenDraft }: { row: Row; draft: Draft | undefined; onClose: () => void; onOpenDraft: () => void }) {
  const product = row.product;
  const agents = draft?.agents ?? product?.agents ?? row.submission?.agents ?? [];
  return (
    <Dialog
      open
      onClose={onClose}
      title={row.title}
      footer={
        <>
          {draft ? (
            <Button variant="primary" onClick={onOpenDraft}>
              {bilingual("Open the draft", "Taslağı aç")}
            </Button>
          ) : null}
          <Button onClick={onClose}>{bilingual("Close", "Kapat")}</Button>
        </>
      }
    >
      <p>
        <span className="dev-status" data-status={row.status}>
          {STATUS[row.status]()}
        </span>{" "}
        {explanation(row)}
      </p>
      {row.status === "changes" && product?.note ? (
        <section>
          <h3>{bilingual("Note from the team", "Ekibin notu")}</h3>
          <p>{product.note}</p>
        </section>
      ) : null}
      <dl className="dev-details">
        {row.repo ? (
          <>
            <dt>{bilingual("Repository", "Depo")}</dt>
            <dd>{`${GITHUB_HOST}/${row.repo}`}</dd>
          </>
        ) : null}
        {product?.price ? (
          <>
            <dt>{bilingual("Price", "Fiyat")}</dt>
            <dd>{bilingual(`${product.price} credits`, `${product.price} kredi`)}</dd>
          </>
        ) : null}
        {product && row.status === "live" ? (
          <>
            <dt>{bilingual("Sales", "Satış")}</dt>
            <dd>{bilingual(`${product.sales ?? 0} in total, ${product.sales30 ?? 0} in the last 30 days`, `toplam ${product.sales ?? 0}, son 30 günde ${product.sales30 ?? 0}`)}</dd>
            <dt>{bilingual("Earned", "Kazanç")}</dt>
            <dd>{bilingual(`${product.earned ?? 0} credits`, `${product.earned ?? 0} kredi`)}</dd>
          </>
        ) : null}
        <dt>{bilingual("Works with", "Çalıştığı ajanlar")}</dt>
        <dd>{agentsText(agents, 5)}</dd>
        <dt>{row.draftId && row.status === "draft" ? bilingual("Last edited", "Son düzenleme") : bilingual("Sent", "Gönderildi")}</dt>
        <dd>{formatLongDate(new Date(row.at))}</dd>
      </dl>
    </Dialog>
  );
}

function SentScreen({ draft, onBack }: { draft: Draft; onBack: () => void }) {
  const paid = draft.source === "write" && draft.pricing === "paid";
  const heading = useRef<HTMLHeadingElement | null>(null);
  useEffect(() => heading.current?.focus(), []);
  return (
    <section className="dev-sent">
      <h2 ref={heading} tabIndex={-1}>
        {bilingual("Sent for review", "İncelemeye gönderildi")}
      </h2>
      <p>{bilingual(`“${draft.title.trim() || untitled()}” is with the QUV skills team now.`, `“${draft.title.trim() || untitled()}” şimdi QUV skills ekibinde.`)}</p>
      <h3>{bilingual("What happens next", "Sırada ne var")}</h3>
      <ul>
        <li>
          {paid
            ? bilingual("The team checks every new skill before it goes on sale.", "Ekip her yeni skill’i satışa çıkmadan önce kontrol eder.")
            : bilingual("The team checks the repository and its SKILL.md before it goes live.", "Ekip depoyu ve SKILL.md dosyasını yayına girmeden önce kontrol eder.")}
        </li>
        <li>
          {bilingual(
            "You can follow it in Your skills: In review, then Live. If something needs changing, it shows “Needs changes” with a note.",
            "Skill’lerin bölümünden izleyebilirsin: önce İncelemede, sonra Yayında. Bir şeyin değişmesi gerekirse bir notla “Düzeltme gerekli” görünür.",
          )}
        </li>
        <li>{bilingual("Once it’s live, people can find and install it right here in the app.", "Yayına girince insanlar onu burada, uygulamada bulup kurabilir.")}</li>
      </ul>
      <Button variant="primary" onClick={onBack}>
        {bilingual("Back to your skills", "Skill’lerine dön")}
      </Button>
    </section>
  );
}

const isPublishedEmpty = (published: Published) => published.submissions.length === 0 && published.products.length === 0;

/** The developer portal: write, import or link a skill, publish it, and follow what was sent. */
export function DeveloperPortal({ signIn, active = true }: { signIn?: () => Promise<boolean>; active?: boolean }) {
  useLanguage();
  const { site, desktop, session: store } = useServices();
  const session = useSession(store);
  const { drafts, saveState, update, replace, add, remove } = useDrafts(active);
  const loadPublished = useCallback(async () => readPublished(await site.siteMyProducts()), [site]);
  const published = useAccountList(loadPublished, isPublishedEmpty, store);
  const [screen, setScreen] = useState<Screen>({ kind: "home" });
  const [toast, setToast] = useState<{ text: string; id: number } | null>(null);
  const [viewing, setViewing] = useState<Row | null>(null);
  const [deleting, setDeleting] = useState<string | null>(null);
  const [focusRow, setFocusRow] = useState<string | null>(null);
  const heading = useRef<HTMLHeadingElement | null>(null);
  const fileInput = useRef<HTMLInputElement | null>(null);
  const folderInput = useRef<HTMLInputElement | null>(null);

  const notify = useCallback((text: string) => setToast({ text, id: Date.now() }), []);
  useEffect(() => {
    if (!toast) return;
    const timer = window.setTimeout(() => setToast(null), TOAST_MS);
    return () => window.clearTimeout(timer);
  }, [toast]);

  useEffect(() => {
    if (screen.kind !== "home") return;
    if (focusRow) document.getElementById(`dev-row-${focusRow}`)?.focus();
    setFocusRow(null);
  }, [screen, focusRow]);

  const rows = useMemo(() => skillRows(drafts, published.data ?? { submissions: [], products: [] }), [drafts, published.data]);
  const current = screen.kind === "home" ? undefined : drafts.find((draft) => draft.id === screen.id);

  const start = (source: Draft["source"]) => {
    const draft = createDraft(source);
    add(draft);
    setScreen({ kind: "flow", id: draft.id, step: 1 });
  };

  const importChosen = async (files: FileList | null) => {
    const result = importPicked(await readPicked(Array.from(files ?? [])));
    notify(result.message);
    if (!result.ok) return;
    add(result.draft);
    setScreen({ kind: "flow", id: result.draft.id, step: 1 });
  };

  const goHome = () => {
    if (current && isBlankDraft(current)) {
      remove(current.id);
      setScreen({ kind: "home" });
      requestAnimationFrame(() => heading.current?.focus());
      return;
    }
    if (current) setFocusRow(`d:${current.id}`);
    setScreen({ kind: "home" });
  };

  const openRow = (row: Row) => {
    const draft = row.draftId ? drafts.find((item) => item.id === row.draftId) : undefined;
    if (row.action === "continue" && draft) {
      const first = draftProblems(draft)[0];
      setScreen({ kind: "flow", id: draft.id, step: first ? first.step : 3 });
      return;
    }
    setViewing(row);
  };

  const [signInOpen, setSignInOpen] = useState(false);
  const signedIn = session.status === "signed-in" && session.user !== null;
  useEffect(() => {
    if (signedIn) setSignInOpen(false);
  }, [signedIn]);

  const askSignIn = () => {
    if (!signIn) {
      setSignInOpen(true);
      return;
    }
    void signIn().then((through) => {
      if (through) published.reload();
    });
  };

  let body: React.ReactNode;
  if (screen.kind === "sent" && current) body = <SentScreen draft={current} onBack={goHome} />;
  else if (screen.kind === "flow" && current)
    body = (
      <DraftFlow
        key={current.id}
        draft={current}
        step={screen.step}
        saveState={saveState}
        setStep={(step) => setScreen({ kind: "flow", id: current.id, step })}
        onChange={(patch, rebuild) => update(current.id, patch, rebuild)}
        onHome={goHome}
        onExport={() =>
          notify(
            exportDraft(
              current,
              desktop.inHost
                ? (file) => void desktop.saveDownload(file.name, file.text).catch((failure: unknown) => notify(String(failure)))
                : undefined,
            ),
          )
        }
        onDuplicate={() => {
          const copy = duplicateDraft(current);
          add(copy);
          setScreen({ kind: "flow", id: copy.id, step: 1 });
          notify(bilingual("Copy made. You’re editing the copy now.", "Kopya oluşturuldu. Şimdi kopyayı düzenliyorsun."));
        }}
        onDelete={() => setDeleting(current.id)}
        onPublished={(productId) => {
          const now = Date.now();
          replace({ ...current, submittedAt: now, updatedAt: now, productId: productId ?? current.productId });
          published.reload();
          setScreen({ kind: "sent", id: current.id });
        }}
        signIn={signIn ? askSignIn : undefined}
        notify={notify}
      />
    );
  else
    body = (
      <>
        <h1 id="dev-title" ref={heading} tabIndex={-1}>
          {bilingual("Developer portal", "Geliştirici portalı")}
        </h1>
        <p className="dev-lede">
          {bilingual(
            "A skill is a short set of written instructions that teaches an AI agent to do one job well. Share yours with everyone who uses QUV skills.",
            "Skill, bir yapay zekâ ajanına tek bir işi iyi yapmayı öğreten kısa, yazılı talimatlardır. Seninkini QUV skills kullanan herkesle paylaş.",
          )}
        </p>
        <div className="dev-starts">
          <button type="button" className="dev-start" onClick={() => start("github")}>
            <strong>{bilingual("Share a skill from GitHub", "GitHub’dan skill paylaş")}</strong>
            <small>{bilingual("It’s already in a public repository. Paste the link and you’re done.", "Zaten herkese açık bir depoda. Bağlantıyı yapıştır, o kadar.")}</small>
          </button>
          <button type="button" className="dev-start" onClick={() => start("write")}>
            <strong>{bilingual("Write a new skill", "Yeni skill yaz")}</strong>
            <small>{bilingual("Start from a short example and write it here, step by step.", "Kısa bir örnekle başla ve burada adım adım yaz.")}</small>
          </button>
          <div className="dev-start">
            <strong>{bilingual("Import a SKILL.md or folder", "SKILL.md ya da klasör içe aktar")}</strong>
            <small>{bilingual("Bring in a skill you already have on this computer.", "Bu bilgisayarda zaten olan bir skill’i getir.")}</small>
            <div className="dev-row">
              <Button size="sm" onClick={() => fileInput.current?.click()}>
                {bilingual("Choose a SKILL.md file…", "Bir SKILL.md dosyası seç…")}
              </Button>
              <Button size="sm" onClick={() => folderInput.current?.click()}>
                {bilingual("Choose a skill folder…", "Bir skill klasörü seç…")}
              </Button>
            </div>
            <input
              ref={fileInput}
              type="file"
              hidden
              data-testid="dev-import-file"
              accept=".md,.markdown,.txt,text/markdown,text/plain"
              onChange={(event) => {
                void importChosen(event.target.files);
                event.target.value = "";
              }}
            />
            <input
              ref={(element) => {
                folderInput.current = element;
                element?.setAttribute("webkitdirectory", "");
              }}
              type="file"
              hidden
              multiple
              data-testid="dev-import-folder"
              onChange={(event) => {
                void importChosen(event.target.files);
                event.target.value = "";
              }}
            />
          </div>
        </div>
        <section className="dev-rows" aria-labelledby="dev-rows-title">
          <h2 id="dev-rows-title">{bilingual("Your skills", "Skill’lerin")}</h2>
          {rows.length > 0 ? (
            <ul>
              {rows.map((row) => (
                <li key={row.key}>
                  <button type="button" id={`dev-row-${row.key}`} className="dev-row-button" onClick={() => openRow(row)}>
                    <span className="dev-row-title">{row.title}</span>
                    <span className="dev-status" data-status={row.status}>
                      {STATUS[row.status]()}
                    </span>
                    <span className="dev-row-meta">{rowMeta(row)}</span>
                    <span className="dev-row-action">{ACTION[row.action]()}</span>
                  </button>
                </li>
              ))}
            </ul>
          ) : null}
          {published.status === "loading" && !published.data ? (
            <div role="status">
              {bilingual(`Checking ${SITE_HOST}`, `${SITE_HOST} kontrol ediliyor`)}
              <Skeleton shape="block" height={48} />
            </div>
          ) : null}
          {published.status === "error" ? (
            <p>
              {bilingual(`Couldn’t check ${SITE_HOST} for the skills you shared.`, `Paylaştığın skill’ler için ${SITE_HOST} kontrol edilemedi.`)}{" "}
              <Button size="sm" onClick={published.reload}>
                {bilingual("Try again", "Tekrar dene")}
              </Button>
            </p>
          ) : null}
          {published.status === "signed-out" && session.status !== "signing-in" ? (
            <p>
              {bilingual("Shared skills before? Sign in to see them here.", "Daha önce skill paylaştın mı? Burada görmek için giriş yap.")}{" "}
              <Button size="sm" onClick={askSignIn}>
                {bilingual("Sign in", "Giriş yap")}
              </Button>
            </p>
          ) : null}
          {rows.length === 0 && published.status !== "loading" ? (
            <p>{bilingual("Skills you write, import or share show up here, with what happens to them.", "Yazdığın, içe aktardığın ya da paylaştığın skill’ler, başlarına gelenlerle birlikte burada görünür.")}</p>
          ) : null}
        </section>
        {session.status === "signed-in" ? <UpdatesSection submissions={published.data?.submissions ?? []} /> : null}
      </>
    );

  const deletingDraft = deleting ? drafts.find((draft) => draft.id === deleting) : undefined;
  return (
    <div className="developer-portal">
      {body}
      {toast ? (
        <div className="dev-toast" role="status">
          {toast.text}
        </div>
      ) : null}
      {viewing ? (
        <ViewDialog
          row={viewing}
          draft={viewing.draftId ? drafts.find((draft) => draft.id === viewing.draftId) : undefined}
          onClose={() => setViewing(null)}
          onOpenDraft={() => {
            const id = viewing.draftId;
            setViewing(null);
            const draft = drafts.find((item) => item.id === id);
            if (draft) setScreen({ kind: "flow", id: draft.id, step: draftProblems(draft)[0]?.step ?? 3 });
          }}
        />
      ) : null}
      {signInOpen ? (
        <Dialog open onClose={() => setSignInOpen(false)} title={bilingual(`Sign in to ${SITE_HOST}`, `${SITE_HOST}’a giriş yap`)}>
          <SignInGate
            reason={bilingual(
              "See the skills you shared and publish new ones without leaving the app.",
              "Paylaştığın skill’leri gör ve uygulamadan çıkmadan yenilerini yayınla.",
            )}
          />
        </Dialog>
      ) : null}
      {deletingDraft ? (
        <Dialog
          open
          onClose={() => setDeleting(null)}
          title={bilingual("Delete this draft?", "Bu taslak silinsin mi?")}
          footer={
            <>
              <Button onClick={() => setDeleting(null)}>{bilingual("Cancel", "Vazgeç")}</Button>
              <Button
                variant="danger"
                onClick={() => {
                  remove(deletingDraft.id);
                  setDeleting(null);
                  setScreen({ kind: "home" });
                  notify(bilingual("Draft deleted.", "Taslak silindi."));
                }}
              >
                {bilingual("Delete draft", "Taslağı sil")}
              </Button>
            </>
          }
        >
          <p>
            {bilingual(
              `“${deletingDraft.title.trim() || untitled()}” and its files are removed from this computer. This can’t be undone.`,
              `“${deletingDraft.title.trim() || untitled()}” ve dosyaları bu bilgisayardan silinir. Geri alınamaz.`,
            )}
          </p>
        </Dialog>
      ) : null}
    </div>
  );
}


/** The portal as the root mounts it; signing in happens in the portal's own form. */
export function DeveloperView() {
  const root = useRoot();
  return <DeveloperPortal active={root.view === "developer"} />;
}
