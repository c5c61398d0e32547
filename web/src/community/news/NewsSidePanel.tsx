import { bilingual, useLanguage } from "../../i18n/language";
import { PersonName, StaffMark } from "../display";
import type { TeamMember } from "./feed";
import { OpenHelpButton } from "./SupportTab";

/** Beside the news: where to get help, and the team who writes the announcements. */
export function NewsSidePanel({ team }: { team: TeamMember[] }) {
  useLanguage();
  return (
    <aside className="news-side" aria-label={bilingual("Help and team", "Yardım ve ekip")}>
      <section className="news-side-card">
        <h3>{bilingual("Need a hand?", "Yardım mı lazım?")}</h3>
        <p>
          {bilingual(
            "Write to Support; the answer comes as a notification. Only you and the team see your requests.",
            "Destek’e yaz; yanıt bildirim olarak gelir. İsteklerini yalnız sen ve ekip görürsünüz.",
          )}
        </p>
        <OpenHelpButton variant="secondary" />
      </section>
      {team.length > 0 ? (
        <section className="news-side-card">
          <h3>{bilingual("Team", "Ekip")}</h3>
          <ul className="news-team">
            {team.map((person, index) => (
              <li key={person.id ?? `${person.name}#${index}`}>
                <PersonName person={person} name={person.name} />
                <StaffMark staff />
              </li>
            ))}
          </ul>
        </section>
      ) : null}
    </aside>
  );
}
