import { LanguageStore } from "../i18n/language";

const BADGES: Record<string, string> = {
  Resmî: "Official",
  Doğrulanmış: "Verified",
  "Büyüyen 100": "Growing 100",
  "Büyüyen 1000": "Growing 1000",
  Canlı: "Lively",
  Yardımsever: "Helpful",
  Yıldönümü: "Anniversary",
  Kurucu: "Founder",
  "İlk 10 üye": "First 10",
  "Çözüm ustası": "Solution master",
  "Sohbetin yıldızı": "Chat star",
  "Sadık üye": "Loyal member",
  "Kahve ısmarla": "Buy a coffee",
  Alkış: "Applause",
  "Temiz iş": "Clean work",
  Coşturdun: "You rocked",
  "Usta işi": "Master work",
  Efsane: "Legend",
  Partnerlik: "Partnership",
  "Kurumsal paket": "Enterprise pack",
  "Öne çıkarma": "Featured placement",
  Entegrasyon: "Integration",
};

const badge = (name: string): string => (Object.hasOwn(BADGES, name) ? BADGES[name] : name);
const sender = (name: string): string => (name === "Biri" ? "Someone" : name);
const count = (n: string, one: string, many: string): string => `${n} ${n === "1" ? one : many}`;
const tokens = (n: string) => count(n, "token", "tokens");
const credits = (n: string) => count(n, "credit", "credits");
const note = (text: string | undefined): string => (text ? ` Note: ${text}` : "");
const quoted = (text: string | undefined): string => (text ? ` “${text}”` : "");
const WORK: Record<string, string> = { "ücretli skill’in": "paid skill", reponun: "repo", paketin: "bundle" };

type Rule = [RegExp, (m: string[]) => string];

const RULES: Rule[] = [
  [/^QUV ekibi #D-(\d+) kaydını yanıtladı\.$/, (m) => `The QUV team replied to #D-${m[1]}.`],
  [/^#D-(\d+) çözüldü\.$/, (m) => `#D-${m[1]} is solved.`],
  [/^(.+) seni takip etmeye başladı\.$/, (m) => `${m[1]} started following you.`],
  [/^(.+) seninle bağlantı kurmak istiyor\.$/, (m) => `${m[1]} wants to connect with you.`],
  [/^(.+) bağlantı isteğini kabul etti\.$/, (m) => `${m[1]} accepted your connection request.`],
  [/^(.+) sana mesaj gönderdi$/, (m) => `${m[1]} sent you a message`],
  [/^(.+) sana (\d+) jeton gönderdi\.(?: “(.+)”)?$/, (m) => `${sender(m[1])} sent you ${tokens(m[2])}.${quoted(m[3])}`],
  [
    /^(.+) sana “(.+)” rozeti verdi, (\d+) jeton hesabına geçti\.(?: “(.+)”)?$/,
    (m) => `${sender(m[1])} gave you the “${badge(m[2])}” badge; ${tokens(m[3])} went to your account.${quoted(m[4])}`,
  ],
  [/^“(.+)” bir Max üyesine açıldı\. Kazancına (\d+) kredi eklendi\.$/, (m) => `A Max member unlocked “${m[1]}”. ${credits(m[2])} added to your earnings.`],
  [/^“(.+)” paketi satıldı\. Kazancına (\d+) kredi eklendi\.$/, (m) => `The “${m[1]}” bundle sold. ${credits(m[2])} added to your earnings.`],
  [/^“(.+)” satıldı\. Kazancına (\d+) kredi eklendi\.$/, (m) => `“${m[1]}” sold. ${credits(m[2])} added to your earnings.`],
  [/^(\d+) ek kredi hesabına yüklendi\.$/, (m) => `${count(m[1], "extra credit", "extra credits")} added to your account.`],
  [/^(\S+) planın açıldı\. (\d+) kredin hazır\.$/, (m) => `Your ${m[1]} plan is active. ${credits(m[2])} ready to use.`],
  [/^(.+), “(.+)” topluluğunda yeni konu açtı: “(.+)”$/, (m) => `${m[1]} started a new topic in “${m[2]}”: “${m[3]}”`],
  [/^“(.+)” konusunda yanıtın çözüm seçildi\.$/, (m) => `Your reply in “${m[1]}” was picked as the solution.`],
  [
    /^Güncellemelerini senin yerine paylaşalım mı\? Bir kez soruyoruz; yanıtını geliştirici alanından verebilirsin\.$/,
    () => "Shall we share your updates for you? We only ask once; you can answer in the developer area.",
  ],
  [/^“(.+)” fiyatı (\d+) kredi olarak güncellendi\.$/, (m) => `The price of “${m[1]}” is now ${credits(m[2])}.`],
  [/^(.+) artık (Resmî|Doğrulanmış)\.$/, (m) => `${m[1]} now has the “${badge(m[2])}” badge.`],
  [/^“(.+)” topluluğunun sahibi artık sensin\.$/, (m) => `You are now the owner of “${m[1]}”.`],
  [/^“(.+)” (\S+) güncellemesi yayında\. Ölçüm başladı\.$/, (m) => `The ${m[2]} update of “${m[1]}” is live. Measuring has started.`],
  [/^“(.+)” (\S+) güncellemesi uygun bulunmadı\.(?: Not: (.+))?$/, (m) => `The ${m[2]} update of “${m[1]}” wasn’t approved.${note(m[3])}`],
  [/^“(.+)” (\d+)\. sürümü yayında\. Ölçüm başladı\.$/, (m) => `Version ${m[2]} of “${m[1]}” is live. Measuring has started.`],
  [/^“(.+)” (\d+)\. sürümü uygun bulunmadı\.(?: Not: (.+))?$/, (m) => `Version ${m[2]} of “${m[1]}” wasn’t approved.${note(m[3])}`],
  [
    /^“(.+)” (ücretli skill’in|reponun|paketin) yayında\.( Öne çıkanlara da alındı\.)?$/,
    (m) => `Your ${WORK[m[2]]} “${m[1]}” is live.${m[3] ? " It was also added to Featured." : ""}`,
  ],
  [/^“(.+)” (ücretli skill’in|reponun|paketin) uygun bulunmadı\.(?: Not: (.+))?$/, (m) => `Your ${WORK[m[2]]} “${m[1]}” wasn’t approved.${note(m[3])}`],
  [/^“(.+)” (\S+) ölçüldü: güç (\d+) → (\d+)\.$/, (m) => `“${m[1]}” ${m[2]} was measured: power ${m[3]} → ${m[4]}.`],
  [/^(.+) seni (.+) sohbetinde andı$/, (m) => `${m[1]} mentioned you in the ${m[2]} chat`],
  [/^(.+) topluluğunda “(.+)” rozetini kazandın\.$/, (m) => `You earned the “${badge(m[2])}” badge in ${m[1]}.`],
  [
    /^(.+) “(.+)” rozetini aldı: (\d+) (üye|çözülmüş konu)\.$/,
    (m) => `${m[1]} earned the “${badge(m[2])}” badge: ${m[3]} ${m[4] === "üye" ? "members" : "solved topics"}.`,
  ],
  [
    /^“(.+)” için puan beyanın yayında\. Skill sayfasında ölçümden ayrı, “Yayıncının iddiası” olarak görünür\.$/,
    (m) => `Your score claim for “${m[1]}” is live. The skill page shows it as “Publisher’s claim”, apart from the measurement.`,
  ],
  [
    /^“(.+)” için puan beyanın (kaldırıldı|uygun bulunmadı)\.(?: Not: (.+))?$/,
    (m) => `Your score claim for “${m[1]}” was ${m[2] === "kaldırıldı" ? "removed" : "not approved"}.${note(m[3])}`,
  ],
  [
    /^(Partnerlik|Kurumsal paket|Öne çıkarma|Entegrasyon) başvurun (kabul edildi\. Artık doğrulanmış partnersin|kabul edildi\. Seninle iletişime geçeceğiz|uygun bulunmadı)\.(?: Not: (.+))?$/,
    (m) =>
      `Your ${badge(m[1]).toLowerCase()} application ${
        m[2].startsWith("u") ? "wasn’t approved." : m[2].endsWith("partnersin") ? "was accepted. You are now a verified partner." : "was accepted. We’ll be in touch."
      }${note(m[3])}`,
  ],
  [
    /^Geliştirici başvurun onaylandı\. Artık ücretli skill satabilirsin\.(?: Not: (.+))?$/,
    (m) => `Your developer application was approved. You can now sell paid skills.${note(m[1])}`,
  ],
  [/^Geliştirici başvurun uygun bulunmadı\.(?: Not: (.+))?$/, (m) => `Your developer application wasn’t approved.${note(m[1])}`],
  [/^Onaylı geliştirici rozetin kaldırıldı\.(?: Not: (.+))?$/, (m) => `Your verified developer badge was removed.${note(m[1])}`],
  [
    /^Bir satın alman iade edildi(?:; (\d+) kredi hesabına döndü)?\.$/,
    (m) => `A purchase of yours was refunded${m[1] ? `; ${credits(m[1])} went back to your account` : ""}.`,
  ],
  [/^Bir satışın iade edildi; kazancından düşüldü\.$/, () => "One of your sales was refunded and taken off your earnings."],
  [/^(\d+) kredilik \(([\d.]+) \$\) ödemen yapıldı\.$/, (m) => `Your payout of ${m[1]} credits ($${m[2]}) was sent.`],
  [
    /^(\d+) kredilik ödeme talebin reddedildi; tutar bakiyene döndü\.(?: Not: (.+))?$/,
    (m) => `Your payout request for ${m[1]} credits was declined; the amount went back to your balance.${note(m[2])}`,
  ],
  [/^(.+) güncellemene yorum yazdı: “(.+)”$/, (m) => `${m[1]} commented on your update: “${m[2]}”`],
  [/^(.+) “(.+)” konuna yanıt yazdı\.$/, (m) => `${m[1]} replied to your topic “${m[2]}”.`],
  [/^(.+) yorumuna yanıt verdi: “(.+)”$/, (m) => `${m[1]} replied to your comment: “${m[2]}”`],
  [/^(.+?), (.+) topluluğuna katılmak istiyor\.$/, (m) => `${m[1]} wants to join ${m[2]}.`],
  [/^(.+?), (.+) topluluğunun yeni sahibi\.$/, (m) => `${m[1]} is the new owner of ${m[2]}.`],
  [/^(.+) topluluğuna katılma isteğin kabul edildi\.$/, (m) => `Your request to join ${m[1]} was accepted.`],
  [/^(.+) seni (.+) topluluğuna davet etti\.$/, (m) => `${m[1]} invited you to ${m[2]}.`],
  [/^(.+?), (.+) topluluğunun sahipliğini sana devretmek istiyor\.$/, (m) => `${m[1]} wants to hand ownership of ${m[2]} over to you.`],
  [/^“(.+)” sohbetinde bir mesaj şikâyet edildi\.$/, (m) => `A message was reported in the “${m[1]}” chat.`],
];

/** The English form of a site notification text (one rule per kind of sentence); unknown texts as sent. */
export function englishText(text: string): string {
  const collapsed = text.replace(/\s+/g, " ").trim();
  for (const [pattern, write] of RULES) {
    const match = pattern.exec(collapsed);
    if (match) return write(Array.from(match, (part) => part ?? ""));
  }
  return text;
}

/** A notification's text in the page's language. */
export function notificationText(text: string): string {
  return LanguageStore.language() === "tr" ? text : englishText(text);
}
