import { bilingual } from "../i18n/language";
import type { ReportSubject } from "../community/ReportDialog";
import type { PeopleCommands } from "../site/people";
import { peopleErrorText } from "./errors";
import { messageErrorText } from "./messages";

/** A report of a person, sent to the QUV team. */
export function personReport(commands: PeopleCommands, person: { id: string; name: string }): ReportSubject {
  const name = person.name;
  return {
    title: bilingual("Report this person", "Bu kişiyi şikâyet et"),
    description: bilingual(
      `What is wrong with ${name}? Reports are private: ${name} is not told who sent one. The QUV team reviews it.`,
      `${name} ile ilgili sorun ne? Şikâyetler gizlidir: ${name} kimin gönderdiğini öğrenmez. QUV ekibi inceler.`,
    ),
    send: (reason, note) => commands.report(person.id, reason, note),
    errorText: (error) => peopleErrorText(error, "report"),
  };
}

/** A report of a conversation, or of one message in it (null: the conversation as a whole). */
export function messageReport(commands: PeopleCommands, conversation: number, message: number | null, name: string): ReportSubject {
  return {
    title: bilingual("Report this message", "Bu mesajı şikâyet et"),
    description: bilingual(
      `What is wrong with this message from ${name}? The QUV team sees the last messages of this conversation. ${name} is not told who reported it.`,
      `${name} kişisinden gelen bu mesajla ilgili sorun ne? QUV ekibi bu sohbetin son mesajlarını görür. ${name} kimin şikâyet ettiğini öğrenmez.`,
    ),
    send: (reason, note) => commands.reportMessage(conversation, message, reason, note),
    errorText: messageErrorText,
  };
}
