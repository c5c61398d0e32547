import { useCallback, useEffect, useRef, useState } from "react";
import { countLabel } from "../../i18n/format";
import { bilingual, pick, useLanguage } from "../../i18n/language";
import { toSiteError, type SiteError } from "../../site/errors";
import { Button } from "../../ui/Button";
import { ChoiceSwitch } from "../ChoiceSwitch";
import type { ManageCommands } from "./api";
import { manageErrorText, sectionUnavailable } from "./errorText";
import { TopMembers, TopTopics, ViewsPerDay } from "./InsightsTables";
import { busiestHours, CLICK_WORDS, comparisonText, insightTiles, quietPeriod, rankedBars, SOURCE_WORDS, TAB_WORDS, tileValueText, type Insights } from "./insights";

type Period = 7 | 30 | 90;

/** Totals of a period with their change, the daily views, where visitors came from and the busiest hours. */
export function InsightsSection({ communityId, commands }: { communityId: string; commands: Pick<ManageCommands, "insights"> }) {
  useLanguage();
  const [days, setDays] = useState<Period>(30);
  const [data, setData] = useState<Insights | null>(null);
  const [error, setError] = useState<SiteError | null>(null);
  const generation = useRef(0);
  const load = useCallback(async () => {
    const mine = ++generation.current;
    setError(null);
    try {
      const answer = await commands.insights(communityId, days);
      if (mine === generation.current) setData(answer);
    } catch (failure) {
      if (mine === generation.current) setError(toSiteError(failure));
    }
  }, [commands, communityId, days]);
  useEffect(() => {
    void load();
  }, [load]);

  const switcher = (
    <ChoiceSwitch
      label={bilingual("Period", "Dönem")}
      choices={([7, 30, 90] as const).map((period) => ({ key: period, label: bilingual(`${period} days`, `${period} gün`) }))}
      chosen={days}
      onChoose={setDays}
    />
  );
  if (error && sectionUnavailable(error))
    return (
      <section className="manage-empty">
        <h4>{bilingual("Insights are not available", "İstatistikler açılamadı")}</h4>
        <p>{manageErrorText(error, "insights")}</p>
      </section>
    );
  if (error)
    return (
      <section>
        {switcher}
        <p className="manage-error">{manageErrorText(error, "insights")}</p>
        <Button onClick={() => void load()}>{bilingual("Try again", "Yeniden dene")}</Button>
      </section>
    );
  if (!data) return <section aria-busy="true">{switcher}</section>;
  const bars = (title: string, counts: Record<string, number | null>, words: typeof SOURCE_WORDS) => {
    const rows = rankedBars(counts ?? {}, words);
    return (
      <div className="manage-bars">
        <h5>{title}</h5>
        {rows.length === 0 ? <p className="manage-hint">{bilingual("Nothing counted yet.", "Henüz sayılan bir şey yok.")}</p> : null}
        <ul>
          {rows.map((row) => (
            <li key={row.word} style={{ ["--share" as string]: row.share }}>
              {row.label} <span>{row.masked ? "<5" : row.count}</span>
            </li>
          ))}
        </ul>
      </div>
    );
  };
  const hours = busiestHours(data.heat ?? []);
  return (
    <section className="manage-insights">
      {switcher}
      {data.days.length ? (
        <p className="manage-hint">
          {data.days[0].day} – {data.days[data.days.length - 1].day}
        </p>
      ) : null}
      {quietPeriod(data.totals) ? (
        <div className="manage-empty">
          <h4>{bilingual("A quiet period", "Sessiz bir dönem")}</h4>
          <p>
            {bilingual(
              `Nothing was counted in the last ${days} days: no visits, joins, topics or messages. Try a longer period.`,
              `Son ${days} günde hiçbir şey sayılmadı: ziyaret, katılım, konu ya da mesaj yok. Daha uzun bir dönem dene.`,
            )}
          </p>
        </div>
      ) : null}
      <ul className="manage-tiles">
        {insightTiles(data).map((tile) => (
          <li key={tile.key} data-tile={tile.key}>
            <span>{pick(tile.label)}</span>
            <strong>{tileValueText(tile.value)}</strong>
            <span className="manage-hint">{comparisonText(tile, days)}</span>
          </li>
        ))}
      </ul>
      <ViewsPerDay days={data.days} />
      {bars(bilingual("Where visitors came from", "Ziyaretçiler nereden geldi"), data.sources, SOURCE_WORDS)}
      {bars(bilingual("Tabs opened", "Açılan sekmeler"), data.tabs, TAB_WORDS)}
      {bars(bilingual("Clicks", "Tıklamalar"), data.clicks, CLICK_WORDS)}
      <TopTopics topics={data.topTopics ?? []} />
      <TopMembers members={data.topMembers ?? []} />
      <h5>{bilingual("Busiest chat hours (Turkey time)", "Sohbetin en yoğun saatleri (Türkiye saati)")}</h5>
      {hours.length ? (
        <ul>
          {hours.map((hour) => (
            <li key={hour}>{hour}</li>
          ))}
        </ul>
      ) : (
        <p className="manage-hint">{bilingual("No chat messages in this period.", "Bu dönemde sohbet mesajı yok.")}</p>
      )}
      <p className="manage-hint">
        {bilingual(
          `Totals only: who looked is never stored. Counts of 1 to 4 visits show as “fewer than 5”. ${countLabel(data.members ?? 0, ["member", "members"], "üye")} · founded ${data.since ?? 0} days ago.`,
          `Yalnız toplamlar: kimin baktığı saklanmaz. 1 ile 4 arası ziyaret “5’ten az” görünür. ${countLabel(data.members ?? 0, ["member", "members"], "üye")} · ${data.since ?? 0} gün önce kuruldu.`,
        )}
      </p>
    </section>
  );
}
