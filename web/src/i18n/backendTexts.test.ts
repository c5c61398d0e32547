import { cppLiterals, type CppLiteral } from "./cppLiterals";
import { backendFailure, backendText, isBackendText } from "./backendTexts";
import { LanguageStore } from "./language";

// Every C++ source of the back end and the program's entry, read as text.
const sources = import.meta.glob(["../../../src/**/*.{cpp,h}", "../../../app/**/*.{cpp,h}"], { query: "?raw", import: "default", eager: true }) as Record<
  string,
  string
>;

const TURKISH_LETTER = /[çğıöşüÇĞİÖŞÜ]/;
// Where the back end hands a text on as a failure, a step, agent evidence or a named constant.
const MESSAGE_SITE =
  /(?:\bfail|failure_text|progress)\s*\((?:[^()]*,)?\s*(?:fmt::format\s*\()?\s*$|\bevidence\s*=\s*$|constexpr\b[^;{}()]*=\s*$/;
// Words both languages use here; they say nothing about a text's language ("in" is also the Turkish ending of "skill'in").
const SHARED_WORDS = new Set(["skill", "skills", "mcp", "github", "git", "quv", "readme", "commit", "json", "toml", "url", "utf", "https", "kb", "md", "clawhub", "in"]);

// Back-end texts with Turkish words that never reach the page.
const NEVER_SHOWN = new Set([
  // Printed on the terminal at start-up, after the host's English line.
  "QUV skills zaten çalışıyor.",
  "Kullanıcı klasörü bulunamadı.",
  // Wire values: a comment kind on the site, and how a measured use came about.
  "Paylaşım",
  "uygulama",
  // The flow window's own failure page, which the host writes in both languages itself.
  "Bu sayfa yüklenemedi",
  "İnternet bağlantını denetle, sonra yeniden dene.",
  // The folder chooser's title and buttons, which the host gives in the interface's language itself.
  "Bir klasör seç",
  "_Seç",
  "_Vazgeç",
  // The right-click menu's items, which the host words in the interface's language itself.
  "_Tümünü seç",
  "_Yapıştır",
  "_Düz metin olarak yapıştır",
  "_Bağlantıyı kopyala",
  "_Görseli kopyala",
  "Görselin _adresini kopyala",
  "Yazımı yok say",
  "Sözlüğe ekle",
  "Öneri yok",
  // The window's own widgets in place of a page that keeps stopping, which the host words itself.
  "Pencerenin sayfası durup duruyor",
  "QUV skills sayfayı yeniden başlattı, her seferinde yine durdu. Süren kurulumlar devam ediyor, oturumun açık kalıyor.",
  "_Yeniden yükle",
  "Çı_k",
  "Bitince QUV skills kapanır.",
  "tools.example kurulum tamamlanıyor…",
]);

const literals: CppLiteral[] = Object.values(sources).flatMap((source) => cppLiterals(source));
const words = (text: string) => text.replace(/\[[a-z-]+\]/g, "").toLowerCase().match(/\p{L}+/gu) ?? [];
const turkishWords = new Set(
  literals.filter((literal) => TURKISH_LETTER.test(literal.text)).flatMap((literal) => words(literal.text)).filter((word) => !SHARED_WORDS.has(word)),
);

/** A Turkish text of the back end: one with Turkish letters, or a message that uses a word only those texts use. */
function isTurkish(literal: CppLiteral): boolean {
  if (TURKISH_LETTER.test(literal.text)) return true;
  return MESSAGE_SITE.test(literal.before) && words(literal.text).some((word) => turkishWords.has(word) && !/^[a-z]$/.test(word));
}

/** The text as the page meets it: a sample in each variable part. */
function asSent(literal: CppLiteral): string {
  const filled = literal.text.replaceAll("{}", "tools.example");
  return literal.after === "+" ? `${filled}detail` : filled;
}

const backendTurkish = [...new Set(literals.filter(isTurkish).map(asSent))].filter((text) => !NEVER_SHOWN.has(text)).sort();

afterEach(() => LanguageStore.setLanguage("en"));

describe("the back end's fixed texts", () => {
  it("are collected from the sources", () => {
    // The texts the issue was filed with, and one without Turkish letters, are among them.
    expect(backendTurkish).toEqual(
      expect.arrayContaining(["Arşiv indiriliyor", "Arşivde SKILL.md bulunamadı.", "Yapılandırma bulundu", "Komut bulundu", "MCP komutu eksik."]),
    );
    expect(backendTurkish).not.toContain("invalid report");
  });

  it("each have an English text", () => {
    LanguageStore.setLanguage("en");
    const untranslated = backendTurkish.filter((text) => {
      const english = backendText(text);
      return english === text || TURKISH_LETTER.test(english.replaceAll("tools.example", ""));
    });
    expect(untranslated).toEqual([]);
  });

  it("each have a Turkish text", () => {
    LanguageStore.setLanguage("tr");
    expect(backendTurkish.filter((text) => backendText(text).trim() === "")).toEqual([]);
  });
});

// The HTTP client's short texts of a failed download, which the back end sends in English.
const transferTexts = cppLiterals(sources["../../../src/util/http/failure_text.cpp"])
  .filter((literal) => !literal.before.endsWith("#include "))
  .map(asSent);

// What the live catalog's failures name as fetched ("The benchmark"), as the back end declares them.
const fetchedNames = cppLiterals(sources["../../../src/live_catalog/live_catalog.h"])
  .filter((literal) => /constexpr std::string_view \w+ = $/.test(literal.before) && literal.text.startsWith("The "))
  .map((literal) => literal.text);

describe("the back end's texts of a failed download", () => {
  it("are collected from the sources", () => {
    expect(transferTexts).toEqual(expect.arrayContaining(["tools.example from tools.example stalled. Check your connection and try again."]));
    expect(fetchedNames).toEqual(expect.arrayContaining(["The catalog page", "The benchmark", "The tool’s page"]));
  });

  it("each have a Turkish text", () => {
    LanguageStore.setLanguage("tr");
    expect(transferTexts.filter((text) => backendText(text) === text)).toEqual([]);
  });

  it("name what was fetched in the page's language, every listing in every text", () => {
    LanguageStore.setLanguage("tr");
    const untranslated = fetchedNames.flatMap((name) =>
      transferTexts.map((text) => text.replace("tools.example", name)).filter((text) => text.startsWith(name) && backendText(text).includes(name)),
    );
    expect(untranslated).toEqual([]);
  });
});

describe("isBackendText", () => {
  const sent = "Skill dosyaları değişmiş. Dosyalarını korumak için kaldırma durduruldu.";
  it.each([
    [sent, true],
    ["The skill files have changed. Removal was stopped to keep your files.", true],
    // The refusal of another operation reads otherwise.
    ["The skill files have changed. The operation was stopped to keep your files.", false],
    ["Skill dosyaları değişmiş. Dosyalarını korumak için işlem durduruldu.", false],
  ])("%j is the removal's refusal: %s", (text, expected) => {
    expect(isBackendText(text, sent)).toBe(expected);
  });
});

describe("backendText", () => {
  it.each([
    ["Arşiv indiriliyor", "Downloading the archive", "Arşiv indiriliyor"],
    ["Yapılandırma bulundu", "Configuration found", "Yapılandırma bulundu"],
    ["Skill arşivi clawhub.ai üzerinden indiriliyor", "Downloading the skill archive from clawhub.ai", "Skill arşivi clawhub.ai üzerinden indiriliyor"],
    // A variable part that is itself a known text is put into the same language.
    ["Kurulum kaydı okunamadı: Geçersiz kurulum yolu.", "The install record could not be read: Invalid install path.", "Kurulum kaydı okunamadı: Geçersiz kurulum yolu."],
    ["Something the table does not know", "Something the table does not know", "Something the table does not know"],
    // The registry's own refusal, sent in Turkish, and GitHub's, sent in English, read as one text.
    ["127.0.0.1 indirmeyi reddetti (404).", "127.0.0.1 refused the download (404).", "127.0.0.1 indirmeyi reddetti (404)."],
    ["GitHub refused the download (404).", "GitHub refused the download (404).", "GitHub indirmeyi reddetti (404)."],
    ["GitHub could not be reached. Check your internet connection.", "GitHub could not be reached. Check your internet connection.", "GitHub'a ulaşılamadı. İnternet bağlantını kontrol et."],
    [
      "/home/u/.cursor/mcp.json ayar dosyası okunamıyor (JSON: comments are not allowed at line 2 column 3). Dosyayı düzeltip tekrar dene.",
      "The settings file /home/u/.cursor/mcp.json cannot be read (JSON: comments are not allowed at line 2 column 3). Fix the file, then try again.",
      "/home/u/.cursor/mcp.json ayar dosyası okunamıyor (JSON: comments are not allowed at line 2 column 3). Dosyayı düzeltip tekrar dene.",
    ],
    [
      "/home/u/.claude.json ayar dosyası okunamıyor (The configuration is not an object.). Dosyayı düzeltip tekrar dene.",
      "The settings file /home/u/.claude.json cannot be read (The configuration is not an object.). Fix the file, then try again.",
      "/home/u/.claude.json ayar dosyası okunamıyor (Ayar dosyası bir JSON nesnesi değil.). Dosyayı düzeltip tekrar dene.",
    ],
    [
      "/home/u/.claude.json ayar dosyası bu değişiklikle 268435456 baytı aşardı ve QUV skills onu bir daha okuyamazdı. Dosyaya dokunulmadı.",
      "The settings file /home/u/.claude.json would grow past 268435456 bytes with this change, and QUV skills could not read it again. The file was not changed.",
      "/home/u/.claude.json ayar dosyası bu değişiklikle 268435456 baytı aşardı ve QUV skills onu bir daha okuyamazdı. Dosyaya dokunulmadı.",
    ],
    // The agent wrote its file between every two swaps: its latest write waits under a temporary name.
    [
      "/home/u/.claude.json düzenlenirken sürekli değişti. Son hâli /home/u/.tmpA1b2C3 dosyasında duruyor.",
      "/home/u/.claude.json kept changing while it was being edited. Its latest version is in /home/u/.tmpA1b2C3.",
      "/home/u/.claude.json düzenlenirken sürekli değişti. Son hâli /home/u/.tmpA1b2C3 dosyasında duruyor.",
    ],
    // A full disk names the folder whose disk is full and, for an agent's settings file, that it was not changed.
    [
      "/home/u klasörünün bulunduğu diskte yer kalmadı. /home/u/.claude.json ayar dosyasına dokunulmadı.",
      "The disk that holds /home/u is full. The settings file /home/u/.claude.json was not changed.",
      "/home/u klasörünün bulunduğu diskte yer kalmadı. /home/u/.claude.json ayar dosyasına dokunulmadı.",
    ],
    ["/home/u/.local/share/com.quvskills.desktop klasörünün bulunduğu diskte yer kalmadı.", "The disk that holds /home/u/.local/share/com.quvskills.desktop is full.", "/home/u/.local/share/com.quvskills.desktop klasörünün bulunduğu diskte yer kalmadı."],
    // A used-up quota is told as such, with the same folder and the same word on the agent's file.
    [
      "/home/u klasörünün bulunduğu diskte kotan doldu. /home/u/.claude.json ayar dosyasına dokunulmadı.",
      "Your quota on the disk that holds /home/u is used up. The settings file /home/u/.claude.json was not changed.",
      "/home/u klasörünün bulunduğu diskte kotan doldu. /home/u/.claude.json ayar dosyasına dokunulmadı.",
    ],
    // A skill folder's move that failed otherwise names both folders and the error.
    [
      "/home/u/.claude/skills/.quv-stage-a1B2c3 klasörü /home/u/.claude/skills/demo konumuna taşınamadı (EIO).",
      "The folder /home/u/.claude/skills/.quv-stage-a1B2c3 could not be moved to /home/u/.claude/skills/demo (EIO).",
      "/home/u/.claude/skills/.quv-stage-a1B2c3 klasörü /home/u/.claude/skills/demo konumuna taşınamadı (EIO).",
    ],
    [
      "QUV skills yarım kalan /home/u/.tmpA1b2C3 dosyasını kaldıramadı (EIO). Yeniden deneyecek.",
      "QUV skills could not remove its unfinished file /home/u/.tmpA1b2C3 (EIO). It will try again.",
      "QUV skills yarım kalan /home/u/.tmpA1b2C3 dosyasını kaldıramadı (EIO). Yeniden deneyecek.",
    ],
    // A change refused for want of the right names what the person clears, and how.
    [
      "QUV skills /home/u/.claude klasörüne yazamıyor: klasöre yazma izni yok. Klasörü QUV skills'i çalıştıran kullanıcı için yazılabilir yap, sonra tekrar dene.",
      "QUV skills may not write in the folder /home/u/.claude. Make it writable for the user that runs QUV skills, then try again.",
      "QUV skills /home/u/.claude klasörüne yazamıyor: klasöre yazma izni yok. Klasörü QUV skills'i çalıştıran kullanıcı için yazılabilir yap, sonra tekrar dene.",
    ],
    [
      "/home/u/.claude.json değiştirilemez olarak işaretli (immutable), QUV skills ona dokunamıyor. İşareti kaldır (sudo chattr -i), sonra tekrar dene.",
      "/home/u/.claude.json is marked immutable, so QUV skills cannot change it. Clear the mark (sudo chattr -i), then try again.",
      "/home/u/.claude.json değiştirilemez olarak işaretli (immutable), QUV skills ona dokunamıyor. İşareti kaldır (sudo chattr -i), sonra tekrar dene.",
    ],
    [
      "/home/u/.claude/skills klasörünün bulunduğu diske yazılamıyor (salt okunur bağlı). Diski yazılabilir olarak bağla, sonra tekrar dene.",
      "The disk that holds /home/u/.claude/skills is read-only. Mount it writable, then try again.",
      "/home/u/.claude/skills klasörünün bulunduğu diske yazılamıyor (salt okunur bağlı). Diski yazılabilir olarak bağla, sonra tekrar dene.",
    ],
    // Where the file system does not tell the cause, both causes and both ways out, with the file where there is one.
    [
      "QUV skills, /home/u klasöründeki .claude.json dosyasını değiştiremiyor ve dosya sistemi nedenini söylemiyor: ya klasöre yazma izni yok ya da dosya veya klasör değiştirilemez olarak işaretli (immutable). Klasörü QUV skills'i çalıştıran kullanıcı için yazılabilir yap ya da dosyanın ve klasörün işaretini kaldır (sudo chattr -i), sonra tekrar dene.",
      "In the folder /home/u, QUV skills cannot change .claude.json, and the file system does not tell why: QUV skills may not write in the folder, or the file or the folder is marked immutable. Make the folder writable for the user that runs QUV skills, or clear the mark of the file and the folder (sudo chattr -i), then try again.",
      "QUV skills, /home/u klasöründeki .claude.json dosyasını değiştiremiyor ve dosya sistemi nedenini söylemiyor: ya klasöre yazma izni yok ya da dosya veya klasör değiştirilemez olarak işaretli (immutable). Klasörü QUV skills'i çalıştıran kullanıcı için yazılabilir yap ya da dosyanın ve klasörün işaretini kaldır (sudo chattr -i), sonra tekrar dene.",
    ],
    [
      "QUV skills /home/u/.claude klasörüne yazamıyor ve dosya sistemi nedenini söylemiyor: ya klasöre yazma izni yok ya da klasör değiştirilemez olarak işaretli (immutable). Klasörü QUV skills'i çalıştıran kullanıcı için yazılabilir yap ya da işaretini kaldır (sudo chattr -i), sonra tekrar dene.",
      "QUV skills cannot write in the folder /home/u/.claude, and the file system does not tell why: QUV skills may not write there, or the folder is marked immutable. Make the folder writable for the user that runs QUV skills, or clear its mark (sudo chattr -i), then try again.",
      "QUV skills /home/u/.claude klasörüne yazamıyor ve dosya sistemi nedenini söylemiyor: ya klasöre yazma izni yok ya da klasör değiştirilemez olarak işaretli (immutable). Klasörü QUV skills'i çalıştıran kullanıcı için yazılabilir yap ya da işaretini kaldır (sudo chattr -i), sonra tekrar dene.",
    ],
    // A second name of an agent's file that a failed removal could not take back, then why it failed, in one language.
    [
      "/home/u/.tmpA1b2C3, /home/u/.claude.json dosyasının ikinci adı olarak kaldı ve QUV skills bu adı kaldıramadı. Onu kendin silebilirsin; /home/u/.claude.json olduğu gibi kalır. QUV skills /home/u klasörüne yazamıyor: klasöre yazma izni yok. Klasörü QUV skills'i çalıştıran kullanıcı için yazılabilir yap, sonra tekrar dene.",
      "/home/u/.tmpA1b2C3 stayed behind as a second name of /home/u/.claude.json, and QUV skills could not remove it. You may remove it yourself; /home/u/.claude.json stays as it is. QUV skills may not write in the folder /home/u. Make it writable for the user that runs QUV skills, then try again.",
      "/home/u/.tmpA1b2C3, /home/u/.claude.json dosyasının ikinci adı olarak kaldı ve QUV skills bu adı kaldıramadı. Onu kendin silebilirsin; /home/u/.claude.json olduğu gibi kalır. QUV skills /home/u klasörüne yazamıyor: klasöre yazma izni yok. Klasörü QUV skills'i çalıştıran kullanıcı için yazılabilir yap, sonra tekrar dene.",
    ],
    // A file of its own that a start cannot remove names its folder and itself, says why and what to do, in one language.
    [
      "QUV skills, /home/u klasöründe yarım kalan .tmpA1b2C3 dosyasını kaldıramıyor. Dosyada yalnızca QUV skills tarafından yazılan metin var; onu kendin de silebilirsin. Kurma, kaldırma ve açıp kapatma işlemleri dosya gidene kadar bekler. /home/u/.tmpA1b2C3 değiştirilemez olarak işaretli (immutable), QUV skills ona dokunamıyor. İşareti kaldır (sudo chattr -i), sonra tekrar dene.",
      "In the folder /home/u, QUV skills cannot remove its unfinished file .tmpA1b2C3. The file holds only text QUV skills wrote; you may remove it yourself. Installs, removals and switches wait until it is gone. /home/u/.tmpA1b2C3 is marked immutable, so QUV skills cannot change it. Clear the mark (sudo chattr -i), then try again.",
      "QUV skills, /home/u klasöründe yarım kalan .tmpA1b2C3 dosyasını kaldıramıyor. Dosyada yalnızca QUV skills tarafından yazılan metin var; onu kendin de silebilirsin. Kurma, kaldırma ve açıp kapatma işlemleri dosya gidene kadar bekler. /home/u/.tmpA1b2C3 değiştirilemez olarak işaretli (immutable), QUV skills ona dokunamıyor. İşareti kaldır (sudo chattr -i), sonra tekrar dene.",
    ],
    [
      "QUV skills, /home/u klasöründe yarım kalan .tmpA1b2C3 dosyasını kaldıramıyor. Dosyada yalnızca QUV skills tarafından yazılan metin var; onu kendin de silebilirsin. Kurma, kaldırma ve açıp kapatma işlemleri dosya gidene kadar bekler. QUV skills /home/u klasörüne yazamıyor: klasöre yazma izni yok. Klasörü QUV skills'i çalıştıran kullanıcı için yazılabilir yap, sonra tekrar dene.",
      "In the folder /home/u, QUV skills cannot remove its unfinished file .tmpA1b2C3. The file holds only text QUV skills wrote; you may remove it yourself. Installs, removals and switches wait until it is gone. QUV skills may not write in the folder /home/u. Make it writable for the user that runs QUV skills, then try again.",
      "QUV skills, /home/u klasöründe yarım kalan .tmpA1b2C3 dosyasını kaldıramıyor. Dosyada yalnızca QUV skills tarafından yazılan metin var; onu kendin de silebilirsin. Kurma, kaldırma ve açıp kapatma işlemleri dosya gidene kadar bekler. QUV skills /home/u klasörüne yazamıyor: klasöre yazma izni yok. Klasörü QUV skills'i çalıştıran kullanıcı için yazılabilir yap, sonra tekrar dene.",
    ],
    [
      "QUV skills, /home/u klasöründe yarım kalan .tmpA1b2C3 dosyasını kaldıramıyor. Dosyada yalnızca QUV skills tarafından yazılan metin var; onu kendin de silebilirsin. Kurma, kaldırma ve açıp kapatma işlemleri dosya gidene kadar bekler. /home/u klasörünün bulunduğu diske yazılamıyor (salt okunur bağlı). Diski yazılabilir olarak bağla, sonra tekrar dene.",
      "In the folder /home/u, QUV skills cannot remove its unfinished file .tmpA1b2C3. The file holds only text QUV skills wrote; you may remove it yourself. Installs, removals and switches wait until it is gone. The disk that holds /home/u is read-only. Mount it writable, then try again.",
      "QUV skills, /home/u klasöründe yarım kalan .tmpA1b2C3 dosyasını kaldıramıyor. Dosyada yalnızca QUV skills tarafından yazılan metin var; onu kendin de silebilirsin. Kurma, kaldırma ve açıp kapatma işlemleri dosya gidene kadar bekler. /home/u klasörünün bulunduğu diske yazılamıyor (salt okunur bağlı). Diski yazılabilir olarak bağla, sonra tekrar dene.",
    ],
    // Kept in the words the page showed it in, it follows a later change of language.
    [
      "In the folder /home/u, QUV skills cannot remove its unfinished file .tmpA1b2C3. The file holds only text QUV skills wrote; you may remove it yourself. Installs, removals and switches wait until it is gone. QUV skills may not write in the folder /home/u. Make it writable for the user that runs QUV skills, then try again.",
      "In the folder /home/u, QUV skills cannot remove its unfinished file .tmpA1b2C3. The file holds only text QUV skills wrote; you may remove it yourself. Installs, removals and switches wait until it is gone. QUV skills may not write in the folder /home/u. Make it writable for the user that runs QUV skills, then try again.",
      "QUV skills, /home/u klasöründe yarım kalan .tmpA1b2C3 dosyasını kaldıramıyor. Dosyada yalnızca QUV skills tarafından yazılan metin var; onu kendin de silebilirsin. Kurma, kaldırma ve açıp kapatma işlemleri dosya gidene kadar bekler. QUV skills /home/u klasörüne yazamıyor: klasöre yazma izni yok. Klasörü QUV skills'i çalıştıran kullanıcı için yazılabilir yap, sonra tekrar dene.",
    ],
    // A state folder that refuses the install record's save, after the change was made.
    [
      "Agent changes were saved. QUV will recover the installation record when storage is writable: QUV skills /home/u/.local/share/com.quvskills.desktop klasörüne yazamıyor: klasöre yazma izni yok. Klasörü QUV skills'i çalıştıran kullanıcı için yazılabilir yap, sonra tekrar dene.",
      "Agent changes were saved. QUV will recover the installation record when storage is writable: QUV skills may not write in the folder /home/u/.local/share/com.quvskills.desktop. Make it writable for the user that runs QUV skills, then try again.",
      "Ajanın dosyaları değiştirildi. QUV skills, depolama yeniden yazılabilir olunca kurulum kaydını kurtaracak: QUV skills /home/u/.local/share/com.quvskills.desktop klasörüne yazamıyor: klasöre yazma izni yok. Klasörü QUV skills'i çalıştıran kullanıcı için yazılabilir yap, sonra tekrar dene.",
    ],
    [
      "/home/u/.local/share/com.quvskills.desktop klasörünün bulunduğu diskte kotan doldu.",
      "Your quota on the disk that holds /home/u/.local/share/com.quvskills.desktop is used up.",
      "/home/u/.local/share/com.quvskills.desktop klasörünün bulunduğu diskte kotan doldu.",
    ],
    [
      "/home/u/.local/share/com.quvskills.desktop klasörünün bulunduğu diskte kotan doldu. /home/u/.claude.json değiştirildi; QUV skills kurulum kaydını kotanda yer açılınca yazacak.",
      "Your quota on the disk that holds /home/u/.local/share/com.quvskills.desktop is used up. /home/u/.claude.json was changed; QUV skills will save the install record once your quota has room.",
      "/home/u/.local/share/com.quvskills.desktop klasörünün bulunduğu diskte kotan doldu. /home/u/.claude.json değiştirildi; QUV skills kurulum kaydını kotanda yer açılınca yazacak.",
    ],
    // The change was made and only its install record waits: one text in either language, never two glued.
    [
      "/home/u/.local/share/com.quvskills.desktop klasörünün bulunduğu diskte yer kalmadı. /home/u/.claude.json değiştirildi; QUV skills kurulum kaydını diskte yer açılınca yazacak.",
      "The disk that holds /home/u/.local/share/com.quvskills.desktop is full. /home/u/.claude.json was changed; QUV skills will save the install record once the disk has room.",
      "/home/u/.local/share/com.quvskills.desktop klasörünün bulunduğu diskte yer kalmadı. /home/u/.claude.json değiştirildi; QUV skills kurulum kaydını diskte yer açılınca yazacak.",
    ],
    [
      "Agent changes were saved. QUV will recover the installation record when storage is writable: Read-only file system (os error 30)",
      "Agent changes were saved. QUV will recover the installation record when storage is writable: Read-only file system (os error 30)",
      "Ajanın dosyaları değiştirildi. QUV skills, depolama yeniden yazılabilir olunca kurulum kaydını kurtaracak: Read-only file system (os error 30)",
    ],
    ['"/home/u/.claude.json" is larger than 268435456 bytes', '"/home/u/.claude.json" is larger than 268435456 bytes', '"/home/u/.claude.json" dosyası 268435456 bayttan büyük.'],
    [
      "/home/u/.claude.json dosyasındaki quv-0123456789abcdef MCP kaydını kurulum sürerken başka bir uygulama değiştirdi; kayda dokunulmadı. Yeniden kurarsan QUV skills dosyayı yedekleyip bu kaydı kendi ayarıyla değiştirir.",
      "In /home/u/.claude.json, another program changed the MCP entry quv-0123456789abcdef while it was being installed; the entry was left as it is. Install again and QUV skills backs the file up and puts its own entry in its place.",
      "/home/u/.claude.json dosyasındaki quv-0123456789abcdef MCP kaydını kurulum sürerken başka bir uygulama değiştirdi; kayda dokunulmadı. Yeniden kurarsan QUV skills dosyayı yedekleyip bu kaydı kendi ayarıyla değiştirir.",
    ],
    [
      "/home/u/.claude.json dosyasındaki quv-0123456789abcdef MCP kaydını açılırken başka bir uygulama değiştirdi; kayda dokunulmadı. Yeniden açarsan QUV skills dosyayı yedekleyip bu kaydı kendi ayarıyla değiştirir.",
      "In /home/u/.claude.json, another program changed the MCP entry quv-0123456789abcdef while it was being turned on; the entry was left as it is. Turn it on again and QUV skills backs the file up and puts its own entry in its place.",
      "/home/u/.claude.json dosyasındaki quv-0123456789abcdef MCP kaydını açılırken başka bir uygulama değiştirdi; kayda dokunulmadı. Yeniden açarsan QUV skills dosyayı yedekleyip bu kaydı kendi ayarıyla değiştirir.",
    ],
    // A text kept in the words the page showed it in follows a later change of language.
    ["Target agent not found.", "Target agent not found.", "Hedef ajan bulunamadı."],
    ["GitHub indirmesi durdu. Bağlantını denetleyip tekrar dene.", "The download from GitHub stalled. Check your connection and try again.", "GitHub indirmesi durdu. Bağlantını denetleyip tekrar dene."],
    // A live listing's failure names what failed, in either language.
    ["The benchmark was refused by quvskills.com (404).", "The benchmark was refused by quvskills.com (404).", "Benchmark, quvskills.com tarafından reddedildi (404)."],
    [
      "The catalog page could not be loaded: quvskills.com could not be reached. Check your internet connection.",
      "The catalog page could not be loaded: quvskills.com could not be reached. Check your internet connection.",
      "Katalog sayfası yüklenemedi: quvskills.com'ye ulaşılamadı. İnternet bağlantını kontrol et.",
    ],
    [
      "The tool’s page did not arrive: quvskills.com took too long to answer. Try again later.",
      "The tool’s page did not arrive: quvskills.com took too long to answer. Try again later.",
      "Aracın sayfası gelmedi: quvskills.com zamanında yanıt vermedi. Biraz sonra tekrar dene.",
    ],
    [
      "Konu listesi, quvskills.com üzerinden gelirken durdu. Bağlantını denetleyip tekrar dene.",
      "The topic list from quvskills.com stalled. Check your connection and try again.",
      "Konu listesi, quvskills.com üzerinden gelirken durdu. Bağlantını denetleyip tekrar dene.",
    ],
  ])("%s", (sent, english, turkish) => {
    LanguageStore.setLanguage("en");
    expect(backendText(sent)).toBe(english);
    LanguageStore.setLanguage("tr");
    expect(backendText(sent)).toBe(turkish);
  });
});

describe("tagged install failures", () => {
  it.each([
    ["[pin-unreachable] gone", "This version is not on the repository’s main branch or in its releases (it may come from a fork), so nothing was installed."],
    ["  Error: [pin-unreachable] gone", "This version is not on the repository’s main branch or in its releases (it may come from a fork), so nothing was installed."],
    ["[no-recipe]", "The catalog page of this tool gives no install command the app can run, so nothing was installed. Open its source to install it by hand."],
    ["[clawhub-no-version] x", "clawhub.ai did not say which version this is, so nothing was installed. Try again later."],
    ["Error: [other-tag] raw", "Error: [other-tag] raw"],
    ["Disk full", "Disk full"],
  ])("%j reads as the front end's text or as it is", (text, shown) => {
    expect(backendFailure(text)).toBe(shown);
  });

  it("have Turkish texts", () => {
    LanguageStore.setLanguage("tr");
    expect(backendFailure("[clawhub-hash-changed]")).toBe("İndirilen dosya bu sürümün daha önce kurulan kopyasından farklı, bu yüzden hiçbir şey kurulmadı.");
  });
});
