import { useState } from "react";
import { bilingual, useLanguage } from "../../i18n/language";
import { Button } from "../../ui/Button";
import { PersonName, StaffMark } from "../display";
import { columnHeight, countText, maskedCountText, type InsightDay, type InsightMember, type InsightTopic } from "./insights";

/** Views per day as columns, or as a table of the day's counts. */
export function ViewsPerDay({ days }: { days: InsightDay[] }) {
  useLanguage();
  const [table, setTable] = useState(false);
  const title = bilingual("Views per day", "Günlük görüntülenme");
  return (
    <div className="manage-views">
      <h5>{title}</h5>
      <Button size="sm" variant="ghost" onClick={() => setTable((shown) => !shown)}>
        {table ? bilingual("Show chart", "Grafiği göster") : bilingual("Show as table", "Tablo olarak göster")}
      </Button>
      {table ? (
        <table className="manage-table">
          <thead>
            <tr>
              <th scope="col">{bilingual("Day", "Gün")}</th>
              <th scope="col">{bilingual("Views", "Görüntülenme")}</th>
              <th scope="col">{bilingual("Visitors", "Ziyaretçi")}</th>
              <th scope="col">{bilingual("Joined", "Katılan")}</th>
              <th scope="col">{bilingual("Left", "Ayrılan")}</th>
              <th scope="col">{bilingual("Messages", "Mesaj")}</th>
            </tr>
          </thead>
          <tbody>
            {days.map((day) => (
              <tr key={day.day}>
                <th scope="row">{day.day}</th>
                <td>{maskedCountText(day.views)}</td>
                <td>{maskedCountText(day.visitors)}</td>
                <td>{countText(day.joins)}</td>
                <td>{countText(day.leaves)}</td>
                <td>{countText(day.messages)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      ) : (
        <>
          {/* One picture for assistive technology: "Show as table" gives the day's numbers. */}
          <div className="manage-chart" role="img" aria-label={title}>
            {days.map((day) => (
              <span key={day.day} className="manage-column" style={{ height: `${columnHeight(day.views, days) * 100}%` }} title={`${day.day}: ${maskedCountText(day.views)}`} />
            ))}
          </div>
          {days.length ? (
            <p className="manage-chart-axis">
              <span>{days[0].day}</span>
              <span>{days[days.length - 1].day}</span>
            </p>
          ) : null}
        </>
      )}
    </div>
  );
}

/** The topics with the most replies and votes in the period. */
export function TopTopics({ topics }: { topics: InsightTopic[] }) {
  useLanguage();
  return (
    <div className="manage-top">
      <h5>{bilingual("Most active topics", "En hareketli konular")}</h5>
      {topics.length === 0 ? (
        <p className="manage-hint">{bilingual("No topic was active in this period.", "Bu dönemde hareketli konu yok.")}</p>
      ) : (
        <table className="manage-table">
          <thead>
            <tr>
              <th scope="col">{bilingual("Topic", "Konu")}</th>
              <th scope="col">{bilingual("Replies", "Yanıt")}</th>
              <th scope="col">{bilingual("Votes", "Oy")}</th>
            </tr>
          </thead>
          <tbody>
            {topics.map((topic) => (
              <tr key={topic.id}>
                <th scope="row">
                  {topic.title}
                  {topic.solved ? bilingual(" · solved", " · çözüldü") : ""}
                </th>
                <td>{countText(topic.replies)}</td>
                <td>{countText(topic.votes)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
    </div>
  );
}

/** The members who wrote the most in the period. */
export function TopMembers({ members }: { members: InsightMember[] }) {
  useLanguage();
  return (
    <div className="manage-top">
      <h5>{bilingual("Most active members", "En hareketli üyeler")}</h5>
      {members.length === 0 ? (
        <p className="manage-hint">{bilingual("Nobody posted in this period.", "Bu dönemde kimse yazmadı.")}</p>
      ) : (
        <table className="manage-table">
          <thead>
            <tr>
              <th scope="col">{bilingual("Member", "Üye")}</th>
              <th scope="col">{bilingual("Topics", "Konu")}</th>
              <th scope="col">{bilingual("Replies", "Yanıt")}</th>
              <th scope="col">{bilingual("Messages", "Mesaj")}</th>
            </tr>
          </thead>
          <tbody>
            {members.map((member) => (
              <tr key={member.id}>
                <th scope="row">
                  <PersonName person={member} name={member.name} />
                  <StaffMark staff={member.staff} />
                  {member.handle ? <span className="manage-hint"> @{member.handle}</span> : null}
                </th>
                <td>{countText(member.topics)}</td>
                <td>{countText(member.replies)}</td>
                <td>{countText(member.messages)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
    </div>
  );
}
