import { useCallback, useEffect, useRef, useState } from "react";
import { bilingual, useLanguage } from "../i18n/language";
import { countLabel, formatRelative } from "../i18n/format";
import { SITE_HOST } from "../config/site";
import { toSiteError } from "../site/errors";
import { AccessGate, gateState } from "../account/AccessGate";
import { useSession } from "../site/session";
import { useServices } from "../services";
import { Button } from "../ui/Button";
import { Dialog } from "../ui/Dialog";
import { EmptyState, Skeleton } from "../ui/feedback";
import { Identicon } from "../ui/Identicon";
import { Tabs } from "../ui/Tabs";
import { SegmentedControl } from "../ui/Segmented";
import type { ConnectionAction, ConnectionRow, PeopleCommands, PersonCard } from "../site/people";
import { peopleChannel, type PeopleRequest, type PeopleTab } from "../navigation/peopleChannel";
import { endsRow } from "./connection";
import { peopleErrorText } from "./errors";
import { earlyIncoming, earlyPublishers } from "../community/peopleFirstLoads";
import { accountGate, type PeopleOps } from "./gate";
import { ProfileView } from "./ProfileView";

export const SEARCH_PAUSE = 250;

type DirectoryView = "publishers" | "similar" | "active" | "all";
type Loaded<T> = { state: "loading" | "ready" | "error"; data: T | null; error: string | null };

const TIERS: Record<number, [string, string]> = { 1: ["Publisher", "Yayıncı"], 2: ["Verified developer", "Onaylı geliştirici"], 3: ["Verified partner", "Onaylı partner"] };

/** People: finding people, the directory, requests and connections, or one profile. */
export function PeopleScreen({ commands, ops, request }: { commands: PeopleCommands; ops: PeopleOps; request: PeopleRequest | null }) {
  useLanguage();
  const { session: store } = useServices();
  const session = useSession(store);
  const [tab, setTab] = useState<PeopleTab>(request?.kind === "people" ? request.tab : "find");
  const [requests, setRequests] = useState<number | null>(null);
  const signedIn = gateState(session) === "none";

  useEffect(() => {
    if (!signedIn) return;
    // The first read may have left when the sub-tab was chosen.
    earlyIncoming.take(commands).then(
      (page) => setRequests((current) => current ?? page.items.length),
      () => undefined,
    );
  }, [commands, signedIn]);

  if (request?.kind === "profile") {
    return <ProfileView commands={commands} ops={ops} profileKey={request.key.replace(/^@/, "")} hintName={request.name} post={request.post} onBack={() => peopleChannel.people()} />;
  }
  if (!signedIn) return <AccessGate purpose={{ en: "find people and connect", tr: "Kişi bulmak ve bağlanmak" }} onSignIn={() => void ops.requestSignIn("")} />;
  return (
    <div className="people-screen">
      <Tabs
        label={bilingual("People", "Kişiler")}
        value={tab}
        onChange={setTab}
        tabs={[
          { id: "find", label: bilingual("Find people", "Kişi bul") },
          { id: "connections", label: bilingual("Connections", "Bağlantılar") },
          { id: "requests", label: bilingual("Requests", "İstekler"), count: requests ? requests : undefined },
          { id: "sent", label: bilingual("Sent", "Gönderilen") },
        ]}
      />
      {tab === "find" ? (
        <FindPeople commands={commands} />
      ) : (
        <ConnectionList key={tab} list={tab === "connections" ? "on" : tab === "requests" ? "in" : "out"} commands={commands} ops={ops} onCount={tab === "requests" ? setRequests : undefined} />
      )}
    </div>
  );
}

function FindPeople({ commands }: { commands: PeopleCommands }) {
  const [text, setText] = useState("");
  const [query, setQuery] = useState("");
  const [view, setView] = useState<DirectoryView>("publishers");
  const [result, setResult] = useState<Loaded<PersonCard[]>>({ state: "loading", data: null, error: null });
  const [next, setNext] = useState<string | null>(null);
  const [moreError, setMoreError] = useState<string | null>(null);
  const seq = useRef(0);

  useEffect(() => {
    const timer = setTimeout(() => setQuery(text.trim()), SEARCH_PAUSE);
    return () => clearTimeout(timer);
  }, [text]);

  const searching = query.length >= 2;
  const asked = searching ? query : "";
  const load = useCallback(async () => {
    const mine = ++seq.current;
    setResult((current) => ({ ...current, state: "loading" }));
    setMoreError(null);
    try {
      // The publishers' list may have left when the sub-tab was chosen.
      const answer = asked
        ? await commands.search(asked)
        : view === "publishers"
          ? await earlyPublishers.take(commands)
          : await commands.directory(view, null);
      if (mine !== seq.current) return;
      setResult({ state: "ready", data: answer.items ?? [], error: null });
      setNext(!asked && view !== "publishers" ? (answer.next ?? null) : null);
    } catch (error) {
      if (mine !== seq.current) return;
      setResult((current) => ({ state: "error", data: current.data, error: peopleErrorText(toSiteError(error), "search") }));
    }
  }, [commands, asked, view]);

  useEffect(() => {
    setResult({ state: "loading", data: null, error: null });
    void load();
  }, [load]);

  // Only the all-members view pages; "Show more" goes on with it under every directory view.
  const showMore = async () => {
    if (!next) return;
    try {
      const answer = await commands.directory("all", next);
      setResult((current) => {
        const shown = new Set((current.data ?? []).map((card) => card.key));
        return { ...current, data: [...(current.data ?? []), ...(answer.items ?? []).filter((card) => !shown.has(card.key))] };
      });
      setNext(answer.next ?? null);
    } catch (error) {
      setMoreError(peopleErrorText(toSiteError(error), "list"));
    }
  };

  const cards = result.data;
  let body;
  if (!cards && result.state === "loading") {
    body = (
      <div className="people-rows" role="status" aria-label={bilingual("Loading people", "Kişiler yükleniyor")}>
        {Array.from({ length: 5 }, (_, index) => (
          <Skeleton key={index} shape="text" width="100%" height={48} />
        ))}
      </div>
    );
  } else if (!cards && result.state === "error") {
    body = (
      <div role="alert">
        <p>{result.error}</p>
        <Button onClick={() => void load()}>{bilingual("Try again", "Tekrar dene")}</Button>
      </div>
    );
  } else if ((cards ?? []).length === 0) {
    body = searching ? (
      <EmptyState
        title={bilingual("No one found", "Kimse bulunamadı")}
        body={bilingual(
          `No one listed matches “${query}”. People can hide themselves from search.`,
          `“${query}” ile eşleşen listelenmiş kimse yok. Kişiler kendini aramadan gizleyebilir.`,
        )}
      />
    ) : (
      <EmptyDirectory view={view} />
    );
  } else {
    body = (
      <>
        {searching ? <p className="people-label">{bilingual(`People matching ${query}`, `${query} ile eşleşen kişiler`)}</p> : null}
        <ul className="people-rows">
          {(cards ?? []).map((card) => (
            <li key={card.key}>
              <PersonRow card={card} />
            </li>
          ))}
        </ul>
        {moreError ? <p role="alert">{moreError}</p> : null}
        {next ? <Button onClick={() => void showMore()}>{bilingual("Show more", "Daha fazla göster")}</Button> : null}
      </>
    );
  }

  return (
    <div className="people-find">
      <input
        type="search"
        className="people-search"
        aria-label={bilingual("Search by name or handle", "Ada ya da kullanıcı adına göre ara")}
        placeholder={bilingual("Search by name or handle", "Ada ya da kullanıcı adına göre ara")}
        value={text}
        onChange={(event) => setText(event.target.value)}
      />
      {searching ? null : (
        <SegmentedControl<DirectoryView>
          label={bilingual("Directory", "Dizin")}
          value={view}
          onChange={setView}
          options={[
            { value: "publishers", label: bilingual("Publishers", "Yayıncılar") },
            { value: "similar", label: bilingual("Similar shelves", "Benzer raflar") },
            { value: "active", label: bilingual("Active this week", "Bu hafta aktif") },
            { value: "all", label: bilingual("All members", "Tüm üyeler") },
          ]}
        />
      )}
      {body}
    </div>
  );
}

function EmptyDirectory({ view }: { view: DirectoryView }) {
  const texts: Record<DirectoryView, [string, string, string, string]> = {
    publishers: ["No publishers yet", `People who publish skills on ${SITE_HOST} appear here.`, "Henüz yayıncı yok", `${SITE_HOST}’da skill yayınlayanlar burada görünür.`],
    similar: ["No similar shelves yet", "Favourite a few skills; people who saved the same ones appear here.", "Henüz benzer raf yok", "Birkaç skill’i favorile; aynılarını kaydedenler burada görünür."],
    active: ["Quiet week", "People who wrote topics, comments or updates in the last seven days appear here.", "Sakin bir hafta", "Son yedi günde konu, yorum ya da güncelleme yazanlar burada görünür."],
    all: ["No members listed", "Members who keep their profile public and findable appear here.", "Listelenen üye yok", "Profilini açık ve bulunabilir tutan üyeler burada görünür."],
  };
  const [title, body, trTitle, trBody] = texts[view];
  return <EmptyState title={bilingual(title, trTitle)} body={bilingual(body, trBody)} />;
}

function PersonRow({ card }: { card: PersonCard }) {
  const tier = card.tier ?? 0;
  const common = typeof card.common === "number" ? card.common : null;
  return (
    <button type="button" className="people-row" onClick={() => peopleChannel.profile(card.key, card.name)}>
      <Identicon name={card.name} size={36} />
      <span className="people-row-name">
        {card.name}
        {card.staff ? <>{" "}<span className="dm-staff">{bilingual("QUV team", "QUV ekibi")}</span></> : null}
        {TIERS[tier] ? <>{" "}<span className="people-tier">{bilingual(...TIERS[tier])}</span></> : null}
      </span>
      {card.motto ? <span className="people-row-motto">{card.motto}</span> : null}
      {common !== null ? (
        <span className="people-row-common">
          {card.skill
            ? bilingual(`${common} ${common === 1 ? "skill" : "skills"} in common, like ${card.skill}`, `${common} ortak skill, örneğin ${card.skill}`)
            : bilingual(`${common} ${common === 1 ? "skill" : "skills"} in common`, `${common} ortak skill`)}
        </span>
      ) : null}
      {tier > 0 ? <span className="people-row-followers">{countLabel(card.followers ?? 0, ["follower", "followers"], "takipçi")}</span> : null}
    </button>
  );
}

const LIST_EMPTY: Record<"on" | "in" | "out", [string, string, string, string]> = {
  on: ["No connections yet", "Find people and send a connection request. Connections can always message each other.", "Henüz bağlantın yok", "Kişi bul ve bağlantı isteği gönder. Bağlantılar her zaman mesajlaşabilir."],
  in: ["No requests", "When someone wants to connect with you, it shows here.", "İstek yok", "Biri seninle bağlantı kurmak istediğinde burada görünür."],
  out: ["No sent requests", "Requests you send wait here until they are answered.", "Gönderilmiş istek yok", "Gönderdiğin istekler yanıtlanana kadar burada bekler."],
};

function ConnectionList({ list, commands, ops, onCount }: { list: "on" | "in" | "out"; commands: PeopleCommands; ops: PeopleOps; onCount?: (count: number) => void }) {
  const [rows, setRows] = useState<Loaded<ConnectionRow[]>>({ state: "loading", data: null, error: null });
  const [next, setNext] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [line, setLine] = useState<{ text: string; danger: boolean } | null>(null);
  const [removing, setRemoving] = useState<ConnectionRow | null>(null);

  const load = useCallback(async () => {
    setRows((current) => ({ ...current, state: "loading" }));
    try {
      const page = await commands.connections(list, null);
      setRows({ state: "ready", data: page.items ?? [], error: null });
      setNext(page.next ?? null);
    } catch (error) {
      setRows((current) => ({ state: "error", data: current.data, error: peopleErrorText(toSiteError(error), "list") }));
    }
  }, [commands, list]);

  useEffect(() => {
    void load();
  }, [load]);

  useEffect(() => {
    if (rows.state === "ready" && rows.data) onCount?.(rows.data.length);
  }, [rows, onCount]);

  const act = async (row: ConnectionRow, action: ConnectionAction) => {
    if (busy) return;
    if (!(await accountGate(ops, true, bilingual("Verify your email to answer requests.", "İsteklere yanıt vermek için e-postanı doğrula.")))) return;
    setBusy(true);
    try {
      await commands.connect(row.id, action);
      if (endsRow(list, action)) setRows((current) => ({ ...current, data: (current.data ?? []).filter((shown) => shown.id !== row.id) }));
      const texts: Partial<Record<ConnectionAction, [string, string]>> = {
        accept: [`You and ${row.name} are connected.`, `${row.name} ile bağlantı kurdunuz.`],
        decline: [`Declined. ${row.name} is not told.`, `Reddedildi. ${row.name} kişisine söylenmez.`],
        cancel: ["Request withdrawn.", "İstek geri çekildi."],
        remove: [`${row.name} removed from your connections.`, `${row.name} bağlantılarından kaldırıldı.`],
      };
      const text = texts[action];
      if (text) setLine({ text: bilingual(...text), danger: false });
    } catch (error) {
      setLine({ text: peopleErrorText(toSiteError(error), "connect"), danger: true });
    } finally {
      setBusy(false);
      setRemoving(null);
    }
  };

  const showMore = async () => {
    if (!next) return;
    try {
      const page = await commands.connections(list, next);
      setRows((current) => ({ ...current, data: [...(current.data ?? []), ...(page.items ?? [])] }));
      setNext(page.next ?? null);
    } catch (error) {
      setLine({ text: peopleErrorText(toSiteError(error), "list"), danger: true });
    }
  };

  const data = rows.data;
  if (!data && rows.state === "loading") return <p role="status">{bilingual("Loading people", "Kişiler yükleniyor")}</p>;
  if (!data && rows.state === "error")
    return (
      <div role="alert">
        <p>{rows.error}</p>
        <Button onClick={() => void load()}>{bilingual("Try again", "Tekrar dene")}</Button>
      </div>
    );
  const empty = LIST_EMPTY[list];
  const word = list === "on" ? bilingual("Connected", "Bağlandı") : list === "in" ? bilingual("Asked", "İstedi") : bilingual("Sent", "Gönderildi");
  return (
    <div className="people-list">
      <p className="dm-status" role="status" data-tone={line?.danger ? "danger" : undefined}>
        {line?.text}
      </p>
      {(data ?? []).length === 0 ? (
        <EmptyState title={bilingual(empty[0], empty[2])} body={bilingual(empty[1], empty[3])} />
      ) : (
        <>
          {list === "in" ? <p className="people-note">{bilingual("Declining is silent: the person keeps seeing their request as sent.", "Reddetmek sessizdir: kişi isteğini gönderilmiş olarak görmeye devam eder.")}</p> : null}
          <ul className="people-rows">
            {(data ?? []).map((row) => (
              <li key={row.id} className="people-connection">
                <button type="button" className="people-row" onClick={() => peopleChannel.profile(row.handle || row.id, row.name)}>
                  <Identicon name={row.name} size={32} />
                  <span className="people-row-name">
                    {row.name}
                    {row.staff ? <span className="dm-staff">{bilingual("QUV team", "QUV ekibi")}</span> : null}
                  </span>
                  <span className="people-row-motto">
                    {row.handle ? `@${row.handle} · ` : ""}
                    {word}
                    {typeof row.at === "number" ? ` ${formatRelative(new Date(row.at))}` : ""}
                  </span>
                </button>
                {list === "in" ? (
                  <>
                    <Button size="sm" variant="primary" disabled={busy} onClick={() => void act(row, "accept")}>
                      {bilingual("Accept", "Kabul et")}
                    </Button>
                    <Button size="sm" disabled={busy} title={bilingual("They are not told.", "Karşı tarafa söylenmez.")} onClick={() => void act(row, "decline")}>
                      {bilingual("Decline", "Reddet")}
                    </Button>
                  </>
                ) : list === "out" ? (
                  <Button size="sm" disabled={busy} onClick={() => void act(row, "cancel")}>
                    {bilingual("Withdraw", "Geri çek")}
                  </Button>
                ) : (
                  <>
                    <Button size="sm" onClick={() => peopleChannel.compose(row.id, row.name)}>
                      {bilingual("Message", "Mesaj")}
                    </Button>
                    <Button size="sm" variant="danger" disabled={busy} onClick={() => setRemoving(row)}>
                      {bilingual("Remove", "Kaldır")}
                    </Button>
                  </>
                )}
              </li>
            ))}
          </ul>
          {next ? <Button onClick={() => void showMore()}>{bilingual("Show more", "Daha fazla göster")}</Button> : null}
        </>
      )}
      <Dialog
        open={removing !== null}
        onClose={() => setRemoving(null)}
        size="sm"
        title={bilingual(`Remove ${removing?.name ?? ""} from your connections?`, `${removing?.name ?? ""} bağlantılarından kaldırılsın mı?`)}
        description={bilingual(
          "To connect again, one of you sends a new request. If they only take messages from connections, you will not be able to write to them.",
          "Yeniden bağlanmak için biriniz yeni istek gönderir. Yalnız bağlantılarından mesaj alıyorsa ona yazamazsın.",
        )}
        footer={
          <>
            <Button onClick={() => setRemoving(null)}>{bilingual("Cancel", "Vazgeç")}</Button>
            <Button variant="danger" disabled={busy} onClick={() => removing && void act(removing, "remove")}>
              {bilingual("Remove connection", "Bağlantıyı kaldır")}
            </Button>
          </>
        }
      />
    </div>
  );
}
