import { afterEach, describe, expect, it } from "vitest";
import { LanguageStore } from "../i18n/language";
import { englishText, notificationText } from "./english";
import { groupByDay, kindLabel, shortTime } from "./texts";
import type { NotificationItem } from "./poller";

describe("English forms of notification texts", () => {
  it.each([
    ["QUV ekibi #D-12 kaydını yanıtladı.", "The QUV team replied to #D-12."],
    ["#D-7 çözüldü.", "#D-7 is solved."],
    ["Ada seni takip etmeye başladı.", "Ada started following you."],
    ["Ada seninle bağlantı kurmak istiyor.", "Ada wants to connect with you."],
    ["Ada bağlantı isteğini kabul etti.", "Ada accepted your connection request."],
    ["Ada sana mesaj gönderdi", "Ada sent you a message"],
    ["Biri sana 1 jeton gönderdi.", "Someone sent you 1 token."],
    ["Ada sana 2 jeton gönderdi. “Teşekkürler”", "Ada sent you 2 tokens. “Teşekkürler”"],
    ["Biri sana “Kahve ısmarla” rozeti verdi, 1 jeton hesabına geçti.", "Someone gave you the “Buy a coffee” badge; 1 token went to your account."],
    ["Ada sana “Yeni rozet” rozeti verdi, 5 jeton hesabına geçti. “Süper”", "Ada gave you the “Yeni rozet” badge; 5 tokens went to your account. “Süper”"],
    ["“Lint” bir Max üyesine açıldı. Kazancına 1 kredi eklendi.", "A Max member unlocked “Lint”. 1 credit added to your earnings."],
    ["“Kit” paketi satıldı. Kazancına 40 kredi eklendi.", "The “Kit” bundle sold. 40 credits added to your earnings."],
    ["“Lint” satıldı. Kazancına 12 kredi eklendi.", "“Lint” sold. 12 credits added to your earnings."],
    ["1 ek kredi hesabına yüklendi.", "1 extra credit added to your account."],
    ["Max planın açıldı. 300 kredin hazır.", "Your Max plan is active. 300 credits ready to use."],
    ["Ada, “Rust” topluluğunda yeni konu açtı: “Borrow”", "Ada started a new topic in “Rust”: “Borrow”"],
    ["“Borrow” konusunda yanıtın çözüm seçildi.", "Your reply in “Borrow” was picked as the solution."],
    [
      "Güncellemelerini senin yerine paylaşalım mı? Bir kez soruyoruz; yanıtını geliştirici alanından verebilirsin.",
      "Shall we share your updates for you? We only ask once; you can answer in the developer area.",
    ],
    ["“Lint” fiyatı 1 kredi olarak güncellendi.", "The price of “Lint” is now 1 credit."],
    ["Ada artık Doğrulanmış.", "Ada now has the “Verified” badge."],
    ["“Rust” topluluğunun sahibi artık sensin.", "You are now the owner of “Rust”."],
    ["“Lint” v2 güncellemesi yayında. Ölçüm başladı.", "The v2 update of “Lint” is live. Measuring has started."],
    ["“Lint” v2 güncellemesi uygun bulunmadı. Not: eksik", "The v2 update of “Lint” wasn’t approved. Note: eksik"],
    ["“Lint” 3. sürümü yayında. Ölçüm başladı.", "Version 3 of “Lint” is live. Measuring has started."],
    ["“Lint” 3. sürümü uygun bulunmadı.", "Version 3 of “Lint” wasn’t approved."],
    ["“Lint” ücretli skill’in yayında. Öne çıkanlara da alındı.", "Your paid skill “Lint” is live. It was also added to Featured."],
    ["“Kit” paketin uygun bulunmadı. Not: boş", "Your bundle “Kit” wasn’t approved. Note: boş"],
    ["“Lint” skill ölçüldü: güç 40 → 55.", "“Lint” skill was measured: power 40 → 55."],
    ["Ada seni Rust sohbetinde andı", "Ada mentioned you in the Rust chat"],
    ["Rust topluluğunda “Çözüm ustası” rozetini kazandın.", "You earned the “Solution master” badge in Rust."],
    ["Rust “Büyüyen 100” rozetini aldı: 100 üye.", "Rust earned the “Growing 100” badge: 100 members."],
    ["Rust “Canlı” rozetini aldı: 50 çözülmüş konu.", "Rust earned the “Lively” badge: 50 solved topics."],
    [
      "“Lint” için puan beyanın yayında. Skill sayfasında ölçümden ayrı, “Yayıncının iddiası” olarak görünür.",
      "Your score claim for “Lint” is live. The skill page shows it as “Publisher’s claim”, apart from the measurement.",
    ],
    ["“Lint” için puan beyanın kaldırıldı.", "Your score claim for “Lint” was removed."],
    ["“Lint” için puan beyanın uygun bulunmadı. Not: kanıt yok", "Your score claim for “Lint” was not approved. Note: kanıt yok"],
    ["Partnerlik başvurun kabul edildi. Artık doğrulanmış partnersin.", "Your partnership application was accepted. You are now a verified partner."],
    ["Kurumsal paket başvurun kabul edildi. Seninle iletişime geçeceğiz.", "Your enterprise pack application was accepted. We’ll be in touch."],
    ["Entegrasyon başvurun uygun bulunmadı. Not: sonra", "Your integration application wasn’t approved. Note: sonra"],
    ["Geliştirici başvurun onaylandı. Artık ücretli skill satabilirsin.", "Your developer application was approved. You can now sell paid skills."],
    ["Geliştirici başvurun uygun bulunmadı. Not: eksik", "Your developer application wasn’t approved. Note: eksik"],
    ["Onaylı geliştirici rozetin kaldırıldı.", "Your verified developer badge was removed."],
    ["Bir satın alman iade edildi.", "A purchase of yours was refunded."],
    ["Bir satın alman iade edildi; 1 kredi hesabına döndü.", "A purchase of yours was refunded; 1 credit went back to your account."],
    ["Bir satışın iade edildi; kazancından düşüldü.", "One of your sales was refunded and taken off your earnings."],
    ["500 kredilik (50.00 $) ödemen yapıldı.", "Your payout of 500 credits ($50.00) was sent."],
    ["500 kredilik ödeme talebin reddedildi; tutar bakiyene döndü. Not: IBAN", "Your payout request for 500 credits was declined; the amount went back to your balance. Note: IBAN"],
    ["Ada güncellemene yorum yazdı: “Güzel”", "Ada commented on your update: “Güzel”"],
    ["Ada “Borrow” konuna yanıt yazdı.", "Ada replied to your topic “Borrow”."],
    ["Ada yorumuna yanıt verdi: “Evet”", "Ada replied to your comment: “Evet”"],
    ["Ada, Rust, Go topluluğuna katılmak istiyor.", "Ada wants to join Rust, Go."],
    ["Ada, Rust topluluğunun yeni sahibi.", "Ada is the new owner of Rust."],
    ["Rust topluluğuna katılma isteğin kabul edildi.", "Your request to join Rust was accepted."],
    ["Ada seni Rust topluluğuna davet etti.", "Ada invited you to Rust."],
    ["Ada, Rust topluluğunun sahipliğini sana devretmek istiyor.", "Ada wants to hand ownership of Rust over to you."],
    ["“Rust” sohbetinde bir mesaj şikâyet edildi.", "A message was reported in the “Rust” chat."],
    ["  Ada   seni takip\n etmeye başladı. ", "Ada started following you."],
    ["Yeni bir şey oldu.", "Yeni bir şey oldu."],
  ])("%s", (turkish, english) => {
    expect(englishText(turkish)).toBe(english);
  });

  afterEach(() => {
    localStorage.removeItem("quv.desktop.language");
    LanguageStore.reloadForTests();
  });

  it("shows the text as sent in Turkish", () => {
    localStorage.setItem("quv.desktop.language", "tr");
    LanguageStore.reloadForTests();
    expect(notificationText("Ada seni takip etmeye başladı.")).toBe("Ada seni takip etmeye başladı.");
  });
});

describe("notification kinds, days and times", () => {
  it.each([
    ["yanit", "Reply"],
    ["topluluk-rozet", "Community badge"],
    ["destek", "Support"],
    ["toString", "Notification"],
    ["", "Notification"],
  ])("kind %s reads %s", (kind, label) => {
    expect(kindLabel(kind)).toBe(label);
  });

  const at = (text: string): NotificationItem => ({ id: 0, kind: "yanit", text, link: null, at: text, read: false });

  it("groups newest first by local day, unparsable times last in Earlier", () => {
    const now = new Date(2026, 4, 20, 15, 0);
    const items = [
      at(new Date(2026, 4, 19, 9, 0).toISOString()),
      at("not a time"),
      at(new Date(2026, 4, 20, 8, 0).toISOString()),
      at(new Date(2026, 4, 20, 14, 0).toISOString()),
    ];
    const groups = groupByDay(items, now);
    expect(groups.map((group) => group.label)).toEqual(["Today", "Yesterday", "Earlier"]);
    expect(groups[0].items.map((item) => new Date(item.at).getHours())).toEqual([14, 8]);
    expect(groups[2].items[0].text).toBe("not a time");
  });

  it.each([
    [new Date(2026, 4, 20, 14, 59, 30), "just now"],
    [new Date(2026, 4, 20, 14, 55), "5 minutes ago"],
    [new Date(2026, 4, 20, 12, 0), "3 hours ago"],
  ])("today's item at %s reads %s", (time, text) => {
    expect(shortTime(time.toISOString(), new Date(2026, 4, 20, 15, 0))).toBe(text);
  });

  it("another day's item shows its hour and minute", () => {
    expect(shortTime(new Date(2026, 4, 19, 9, 5).toISOString(), new Date(2026, 4, 20, 15, 0))).toMatch(/09:05/);
  });
});
