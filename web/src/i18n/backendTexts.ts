import type { HostBridge } from "../bridge/bridge";
import { SKILLS_REGISTRY_HOST } from "../config/site";
import { bilingual, type TextPair } from "./language";

/**
 * The one table of the desktop back end's fixed texts in the page's language. The back end words its
 * failures, install steps and agent evidence in Turkish (peers and stored records rely on those exact
 * texts), a few in English (the HTTP client's, the live catalog's and the health view's), so every place
 * that shows one passes it through `backendText`. An entry gives the English text and, where the page says
 * it better, its own Turkish one; otherwise the back end's text is the Turkish text. Either text of an
 * entry reads as the entry, so a text kept after it was shown follows a later change of language. A text
 * the table does not know is shown as it came.
 */
const TEXTS: Record<string, string | TextPair> = {
  // Agents
  "Komut bulundu": "Command found",
  "Yapılandırma bulundu": "Configuration found",
  Bulunamadı: "Not found",
  "Ajan bulunamadı.": "Agent not found.",
  "Ajan tanımı bulunamadı.": "Agent definition not found.",
  "Hedef ajan bulunamadı.": "Target agent not found.",
  "Klasör henüz oluşturulmamış.": "The folder has not been created yet.",
  "Tanılama modu kapalı.": "Diagnostic mode is off.",
  "Geçersiz uygulama tercihi.": "Invalid app preference.",

  // Install steps
  "Hedef ve kaynak denetleniyor": "Checking the destination and the source",
  "Sabit sürüm GitHub üzerinden indiriliyor": "Downloading the pinned version from GitHub",
  "Arşiv indiriliyor": "Downloading the archive",
  "Skill ve yardımcı dosyalar doğrulanıyor": "Verifying the skill and its helper files",
  "Skill dosyaları doğrulanıyor": "Verifying the skill files",
  "Skill ajan klasörüne kuruluyor": "Installing the skill into the agent’s folder",
  "MCP ayarı yedekleniyor ve bağlantı ekleniyor": "Backing up the MCP settings and adding the connection",
  "Kurulum tamamlandı": "Install finished",
  // The queue keeps these beside the back end's steps in the same job message.
  "Sırası bekleniyor": "Waiting for its turn",
  "Tekrar denemek için sırada.": "Queued to try again.",
  "Kuruldu. Çalışma alanı yenileniyor…": "Installed. Refreshing the workspace…",
  "Kuruldu. Ajanında yeni bir oturum aç.": "Installed. Start a new session in your agent.",

  // Install failures
  "Bu ajan için zaten kurulu.": "Already installed for this agent.",
  "Desteklenmeyen kurulum yöntemi.": "Unsupported install method.",
  "Skill adı standart dosya düzenine uygun değil.": "The skill name does not fit the standard file layout.",
  "Skill adı eksik.": "The skill name is missing.",
  "Skill klasörü eksik.": "The skill folder is missing.",
  "Geçersiz kaynak deposu.": "Invalid source repository.",
  "Kaynak deposu eksik.": "The source repository is missing.",
  "Kaynak sahibi eksik.": "The source owner is missing.",
  "Sabit sürüm eksik.": "The pinned version is missing.",
  "Kaynak sürümü doğrulanamadı.": "The source version could not be verified.",
  "clawhub kaynağı doğrulanamadı.": "The clawhub source could not be verified.",
  "Bu isimde bir skill zaten var. Mevcut dosyalar korundu.": "A skill with this name already exists. The existing files were kept.",
  "Arşiv boyutu sınırı aşıldı.": "The archive is over the size limit.",
  "Arşiv çok fazla dosya içeriyor.": "The archive holds too many files.",
  "Arşiv sembolik bağlantı içeriyor.": "The archive holds a symbolic link.",
  "Arşivde çakışan dosya adları var.": "The archive holds clashing file names.",
  "Arşivde SKILL.md bulunamadı.": "No SKILL.md in the archive.",
  "Skill boyutu sınırı aşıldı.": "The skill is over the size limit.",
  "Skill dosyası çok büyük.": "A skill file is too large.",
  "Skill içine sembolik bağlantı eklenmiş.": "A symbolic link was added inside the skill.",
  "Kurulum kaydı bulunamadı.": "Install record not found.",
  "Kurulum kaydı bu katalog kaydına ait değil.": "The install record does not belong to this catalog entry.",
  "Skill dosyaları yerinde. Onarım yalnızca eksik kurulumları geri getirir.":
    "The skill files are in place. Repair only brings back missing installs.",
  "MCP ayarı yerinde. Onarım yalnızca eksik kurulumları geri getirir.":
    "The MCP setting is in place. Repair only brings back missing installs.",
  "Geçersiz kurulum yolu.": "Invalid install path.",
  "Geçersiz yapılandırma yolu.": "Invalid configuration path.",
  "Geçersiz hedef.": "Invalid destination.",
  "Güvensiz dosya yolu.": "Unsafe file path.",
  "Sembolik bağlantı içeren hedefe yazılamaz.": "Cannot write to a destination that contains a symbolic link.",
  "Kurulum sırasında hedef klasör oluşturulmuş. Dosyalar korundu.":
    "The destination folder was created during the install. The files were kept.",
  "Hedef klasörde aynı adla bir klasör var. Dosyalar korundu.":
    "The destination already has a folder with the same name. The files were kept.",
  "Skill dosyaları değişmiş. Dosyalarını korumak için işlem durduruldu.":
    "The skill files have changed. The operation was stopped to keep your files.",
  "Skill dosyaları değişmiş. Dosyalarını korumak için kaldırma durduruldu.":
    "The skill files have changed. Removal was stopped to keep your files.",
  "Ayar dosyası başka bir uygulama tarafından değiştirildi. Tekrar deneyin.":
    "Another app changed the settings file. Try again.",
  "Kenara alınacak yarım kalmış bir değişiklik yok.": "There is no interrupted change to set aside.",

  // MCP settings
  "Geçersiz MCP komutu.": "Invalid MCP command.",
  "MCP komutu eksik.": "The MCP command is missing.",
  "MCP adresi eksik.": "The MCP address is missing.",
  "Geçersiz MCP bağlantısı.": "Invalid MCP connection.",
  "MCP anahtarı eksik.": "The MCP key is missing.",
  "MCP kaydı eksik.": "The MCP record is missing.",
  "Yapılandırma nesne olmalı.": "The configuration must be an object.",
  "MCP yapılandırması geçersiz.": "The MCP configuration is invalid.",
  "MCP tablosu geçersiz.": "The MCP table is invalid.",
  "MCP ayarı değişmiş.": "The MCP setting has changed.",
  "Aynı isimde MCP zaten var.": "An MCP server with the same name already exists.",
  "MCP ayarı bulunamadı.": "MCP setting not found.",
  "MCP ayarı değiştirilmiş. Otomatik kaldırma durduruldu.": "The MCP setting was changed. Automatic removal was stopped.",
  "Yapılandırma dosyası güvenle düzenlenemedi; dosyaya dokunulmadı.":
    "The configuration file could not be edited safely; it was left untouched.",

  // Sources and links
  "Geçersiz URL": "Invalid URL",
  "Geçersiz bağlantı.": "Invalid link.",
  "Yalnızca HTTPS kaynak bağlantıları açılabilir.": "Only HTTPS source links can be opened.",
  "Bu kaynak uygulama içinde gösterilemiyor.": "This source cannot be shown in the app.",
  "Desteklenmeyen kaynak adresi.": "Unsupported source address.",
  "Geçersiz kaynak adresi.": "Invalid source address.",
  "Bu kaynağın GitHub içeriği desteklenmiyor. Yayıncı sayfasını açabilirsin.":
    "GitHub content of this source is not supported. You can open the publisher’s page.",
  "Varsayılan dal bulunamadı.": "Default branch not found.",
  "Depoda okunabilir commit bulunamadı.": "No readable commit in the repository.",
  "Geçersiz geçmiş sayfası.": "Invalid history page.",
  "Geçmiş yanıtı okunamadı.": "The history answer could not be read.",
  "README yolu bulunamadı.": "README path not found.",
  "Dosya skill klasörünün dışında.": "The file is outside the skill folder.",
  "Bu yol bir klasör değil.": "This path is not a folder.",
  "Geçerli bir GitHub deposu bulunamadı.": "No valid GitHub repository found.",
  "Geçerli kaynak sürümü gerekli.": "A valid source version is needed.",
  "Kaynak sürümü kurulum tarifiyle eşleşmiyor.": "The source version does not match the install recipe.",
  "Bilinmeyen kaynak bölümü.": "Unknown source section.",
  "Geçersiz kaynak dosya yolu.": "Invalid source file path.",
  "Bu öğe metin dosyası değil. GitHub’da aç.": "This item is not a text file. Open it on GitHub.",
  "Dosya 512 KB önizleme sınırını aşıyor. GitHub’da aç.": "The file is over the 512 KB preview limit. Open it on GitHub.",
  "Bu dosyanın önizlemesi desteklenmiyor.": "This file cannot be previewed.",
  "Dosya içeriği çözümlenemedi.": "The file’s content could not be decoded.",
  "İkili veya büyük dosya; GitHub’da aç.": "Binary or large file; open it on GitHub.",
  "Bu dosya UTF-8 metin değil. GitHub’da aç.": "This file is not UTF-8 text. Open it on GitHub.",
  "Dosya yolu önizleme için uygun değil.": "The file path cannot be previewed.",
  "Kaynak ağacı bulunamadı.": "Source tree not found.",
  "Geçersiz Git ağacı.": "Invalid Git tree.",
  "Kaynak ağacı önizleme sınırını aşıyor. GitHub’da aç.": "The source tree is over the preview limit. Open it on GitHub.",
  "Dosya kaynak ağacında bulunamadı.": "The file is not in the source tree.",
  "Sembolik bağlantı, alt modül veya desteklenmeyen dosya; GitHub’da aç.":
    "Symbolic link, submodule or unsupported file; open it on GitHub.",
  "Kaynak dosyası doğrulanamadı.": "The source file could not be verified.",
  "Kaynak isteği zaman aşımına uğradı.": "The source request timed out.",
  "GitHub'a ulaşılamadı. İnternet bağlantını kontrol et.": "GitHub could not be reached. Check your internet connection.",
  "Kaynak yanıtı önizleme sınırını aşıyor. GitHub’da aç.": "The source answer is over the preview limit. Open it on GitHub.",
  "GitHub geçersiz bir yanıt döndürdü.": "GitHub sent an invalid answer.",
  "Bu kaynak herkese açık erişime izin vermiyor.": "This source does not allow public access.",
  "GitHub erişimi sınırlandırıldı. İstek limiti veya depo erişimi nedeniyle daha sonra tekrar dene.":
    "GitHub access is limited because of the request limit or the repository’s access. Try again later.",
  "Kaynak bulunamadı veya herkese açık değil.": "The source was not found or is not public.",
  "GitHub kaynağı şu anda yanıt veremiyor. Tekrar dene.": "The GitHub source cannot answer right now. Try again.",

  // Sent in English: the live catalog's, the HTTP client's and the health view's own texts.
  "Catalog entry was not found.": { en: "Catalog entry was not found.", tr: "Katalog kaydı bulunamadı." },
  "Invalid QUV catalog identifier.": { en: "Invalid QUV catalog identifier.", tr: "Geçersiz QUV katalog kimliği." },
  "Invalid catalog response.": { en: "Invalid catalog response.", tr: "Katalog yanıtı geçersiz." },
  "Catalog response is too large.": { en: "Catalog response is too large.", tr: "Katalog yanıtı çok büyük." },
  "The download was stopped because QUV skills is closing.": {
    en: "The download was stopped because QUV skills is closing.",
    tr: "İndirme, QUV skills kapanırken durduruldu.",
  },
  // What a failed download names first: a download, or the listing of the site it fetched.
  "The download": { en: "The download", tr: "İndirme" },
  "The catalog page": { en: "The catalog page", tr: "Katalog sayfası" },
  "The category list": { en: "The category list", tr: "Kategori listesi" },
  "The benchmark": { en: "The benchmark", tr: "Benchmark" },
  "The topic list": { en: "The topic list", tr: "Konu listesi" },
  "The comment list": { en: "The comment list", tr: "Yorum listesi" },
  "The tool’s page": { en: "The tool’s page", tr: "Aracın sayfası" },
  "The configuration is not UTF-8 text.": { en: "The configuration is not UTF-8 text.", tr: "Ayar dosyası UTF-8 metin değil." },
  "The configuration is not an object.": { en: "The configuration is not an object.", tr: "Ayar dosyası bir JSON nesnesi değil." },
  // Why a recovery record cannot be acted on, inside the words that give its way out.
  "Invalid agent in transaction.": { en: "Invalid agent in transaction.", tr: "Kayıttaki ajan geçersiz." },
  "Invalid agent transaction type.": { en: "Invalid agent transaction type.", tr: "Kayıttaki değişiklik türü geçersiz." },
  "Invalid agent transaction staging path.": { en: "Invalid agent transaction staging path.", tr: "Kayıttaki çalışma klasörü geçersiz." },
  "Missing agent transaction staging path.": { en: "Missing agent transaction staging path.", tr: "Kayıtta çalışma klasörü yok." },
  "Missing skill fingerprint.": { en: "Missing skill fingerprint.", tr: "Kayıtta skill parmak izi yok." },
  "it is a symbolic link, which QUV skills does not follow": {
    en: "it is a symbolic link, which QUV skills does not follow",
    tr: "sembolik bir bağlantı; QUV skills bağlantıları izlemez",
  },
};

/**
 * Texts with variable parts: `{}` stands for a part (a host, a path, a status, another failure) kept as
 * sent. The back end sends either text of a pair.
 */
const PATTERNS: [turkish: string, english: string][] = [
  ["Skill arşivi {} üzerinden indiriliyor", "Downloading the skill archive from {}"],
  ["Sürüm bilgisi {} üzerinden okunuyor", "Reading version information from {}"],
  // A download's failures; those that name what was fetched ("The benchmark") follow the ones that name a download,
  // and come before the shorter texts their own ends repeat.
  ["{} indirmeyi reddetti ({}).", "{} refused the download ({})."],
  ["{} indirmesi durdu. Bağlantını denetleyip tekrar dene.", "The download from {} stalled. Check your connection and try again."],
  ["{} indirmesi yarıda kesildi. Bağlantını denetleyip tekrar dene.", "The download from {} was cut off. Check your connection and try again."],
  ["{} indirmesi çok uzun sürdü. Biraz sonra tekrar dene.", "The download from {} took too long. Try again later."],
  ["{}, {} tarafından reddedildi ({}).", "{} was refused by {} ({})."],
  ["{}, {} üzerinden gelirken durdu. Bağlantını denetleyip tekrar dene.", "{} from {} stalled. Check your connection and try again."],
  ["{}, {} üzerinden gelirken yarıda kesildi. Bağlantını denetleyip tekrar dene.", "{} from {} was cut off. Check your connection and try again."],
  ["{}, {} üzerinden çok uzun sürdü. Biraz sonra tekrar dene.", "{} from {} took too long. Try again later."],
  ["{} gelmedi: {} zamanında yanıt vermedi. Biraz sonra tekrar dene.", "{} did not arrive: {} took too long to answer. Try again later."],
  ["{} yüklenemedi: {}'ye ulaşılamadı. İnternet bağlantını kontrol et.", "{} could not be loaded: {} could not be reached. Check your internet connection."],
  ["{}, QUV skills kapanırken durduruldu.", "{} was stopped because QUV skills is closing."],
  ["{}'ye ulaşılamadı. İnternet bağlantını kontrol et.", "{} could not be reached. Check your internet connection."],
  ["{} zamanında yanıt vermedi. Biraz sonra tekrar dene.", "{} took too long to answer. Try again later."],
  ["{} ayar dosyası okunamıyor ({}). Dosyayı düzeltip tekrar dene.", "The settings file {} cannot be read ({}). Fix the file, then try again."],
  [
    "{} ayar dosyası bu değişiklikle {} baytı aşardı ve QUV skills onu bir daha okuyamazdı. Dosyaya dokunulmadı.",
    "The settings file {} would grow past {} bytes with this change, and QUV skills could not read it again. The file was not changed.",
  ],
  ["{} düzenlenirken sürekli değişti. Son hâli {} dosyasında duruyor.", "{} kept changing while it was being edited. Its latest version is in {}."],
  // A full disk: which folder's disk, and whether the agent's files changed: an agent's settings file as it
  // was, or a change made whose install record waits for room.
  [
    "{} klasörünün bulunduğu diskte yer kalmadı. {} ayar dosyasına dokunulmadı.",
    "The disk that holds {} is full. The settings file {} was not changed.",
  ],
  [
    "{} klasörünün bulunduğu diskte yer kalmadı. {} değiştirildi; QUV skills kurulum kaydını diskte yer açılınca yazacak.",
    "The disk that holds {} is full. {} was changed; QUV skills will save the install record once the disk has room.",
  ],
  ["{} klasörünün bulunduğu diskte yer kalmadı.", "The disk that holds {} is full."],
  // A used-up quota on that disk, which the user frees otherwise than a full disk: the same three texts.
  [
    "{} klasörünün bulunduğu diskte kotan doldu. {} ayar dosyasına dokunulmadı.",
    "Your quota on the disk that holds {} is used up. The settings file {} was not changed.",
  ],
  [
    "{} klasörünün bulunduğu diskte kotan doldu. {} değiştirildi; QUV skills kurulum kaydını kotanda yer açılınca yazacak.",
    "Your quota on the disk that holds {} is used up. {} was changed; QUV skills will save the install record once your quota has room.",
  ],
  ["{} klasörünün bulunduğu diskte kotan doldu.", "Your quota on the disk that holds {} is used up."],
  // A skill folder's move that failed otherwise, with the error's name; and a start that could not remove a file of
  // its own that a change cut short left, which it keeps its record of and tries again.
  ["{} klasörü {} konumuna taşınamadı ({}).", "The folder {} could not be moved to {} ({})."],
  ["QUV skills yarım kalan {} dosyasını kaldıramadı ({}). Yeniden deneyecek.", "QUV skills could not remove its unfinished file {} ({}). It will try again."],
  // A change made whose install record could not be saved for another reason: the system's text follows.
  [
    "Ajanın dosyaları değiştirildi. QUV skills, depolama yeniden yazılabilir olunca kurulum kaydını kurtaracak: {}",
    "Agent changes were saved. QUV will recover the installation record when storage is writable: {}",
  ],
  // A file of its own that a change cut short left, which a start cannot remove for one of the refusals below (the
  // last part, put into the same language): every later change waits for it. Before the refusals, whose texts end
  // this one.
  [
    "QUV skills, {} klasöründe yarım kalan {} dosyasını kaldıramıyor. Dosyada yalnızca QUV skills tarafından yazılan metin var; onu kendin de silebilirsin. Kurma, kaldırma ve açıp kapatma işlemleri dosya gidene kadar bekler. {}",
    "In the folder {}, QUV skills cannot remove its unfinished file {}. The file holds only text QUV skills wrote; you may remove it yourself. Installs, removals and switches wait until it is gone. {}",
  ],
  // A change the system refused for want of the right: the folder to make writable, the file or folder whose immutable
  // mark to clear, or the disk to mount writable.
  [
    "QUV skills {} klasörüne yazamıyor: klasöre yazma izni yok. Klasörü QUV skills'i çalıştıran kullanıcı için yazılabilir yap, sonra tekrar dene.",
    "QUV skills may not write in the folder {}. Make it writable for the user that runs QUV skills, then try again.",
  ],
  [
    "{} değiştirilemez olarak işaretli (immutable), QUV skills ona dokunamıyor. İşareti kaldır (sudo chattr -i), sonra tekrar dene.",
    "{} is marked immutable, so QUV skills cannot change it. Clear the mark (sudo chattr -i), then try again.",
  ],
  ["{} klasörünün bulunduğu diske yazılamıyor (salt okunur bağlı). Diski yazılabilir olarak bağla, sonra tekrar dene.", "The disk that holds {} is read-only. Mount it writable, then try again."],
  // The same refusal where the file system does not tell its cause (FUSE, NFS: the immutable mark cannot be read):
  // both likely causes and both ways out, with the file where the refusal met one.
  [
    "QUV skills, {} klasöründeki {} dosyasını değiştiremiyor ve dosya sistemi nedenini söylemiyor: ya klasöre yazma izni yok ya da dosya veya klasör değiştirilemez olarak işaretli (immutable). Klasörü QUV skills'i çalıştıran kullanıcı için yazılabilir yap ya da dosyanın ve klasörün işaretini kaldır (sudo chattr -i), sonra tekrar dene.",
    "In the folder {}, QUV skills cannot change {}, and the file system does not tell why: QUV skills may not write in the folder, or the file or the folder is marked immutable. Make the folder writable for the user that runs QUV skills, or clear the mark of the file and the folder (sudo chattr -i), then try again.",
  ],
  [
    "QUV skills {} klasörüne yazamıyor ve dosya sistemi nedenini söylemiyor: ya klasöre yazma izni yok ya da klasör değiştirilemez olarak işaretli (immutable). Klasörü QUV skills'i çalıştıran kullanıcı için yazılabilir yap ya da işaretini kaldır (sudo chattr -i), sonra tekrar dene.",
    "QUV skills cannot write in the folder {}, and the file system does not tell why: QUV skills may not write there, or the folder is marked immutable. Make the folder writable for the user that runs QUV skills, or clear its mark (sudo chattr -i), then try again.",
  ],
  // A removal that could not take an agent's file away, nor the second name it gave the file on the way (a hard link,
  // where the file system refuses renameat2's flags): the name to remove, then why the removal failed.
  [
    "{}, {} dosyasının ikinci adı olarak kaldı ve QUV skills bu adı kaldıramadı. Onu kendin silebilirsin; {} olduğu gibi kalır. {}",
    "{} stayed behind as a second name of {}, and QUV skills could not remove it. You may remove it yourself; {} stays as it is. {}",
  ],
  // A file past the read cap, as the system measures it in bytes.
  ['"{}" dosyası {} bayttan büyük.', '"{}" is larger than {} bytes'],
  [
    "{} dosyasındaki {} MCP kaydını kurulum sürerken başka bir uygulama değiştirdi; kayda dokunulmadı. Yeniden kurarsan QUV skills dosyayı yedekleyip bu kaydı kendi ayarıyla değiştirir.",
    "In {}, another program changed the MCP entry {} while it was being installed; the entry was left as it is. Install again and QUV skills backs the file up and puts its own entry in its place.",
  ],
  [
    "{} dosyasındaki {} MCP kaydını açılırken başka bir uygulama değiştirdi; kayda dokunulmadı. Yeniden açarsan QUV skills dosyayı yedekleyip bu kaydı kendi ayarıyla değiştirir.",
    "In {}, another program changed the MCP entry {} while it was being turned on; the entry was left as it is. Turn it on again and QUV skills backs the file up and puts its own entry in its place.",
  ],
  // An interrupted change that keeps every change waiting, with its way out: a record that cannot be read or acted on,
  // or a conflict over an install that is not listed, is set aside; one over a listed install goes with its removal.
  [
    '"{}" kurtarma kaydı bozuk ({}). Devam etmek için yarım kalan değişikliği kenara al: QUV kaydı {} klasöründe saklar ve ajanların dosyalarına dokunmaz.',
    'The recovery record "{}" is damaged ({}). To go on, set the interrupted change aside: QUV keeps the record in {} and leaves the agents\' files as they are.',
  ],
  [
    'Yarım kalan işlem sırasında ajan dosyaları değişti. Dosyalar ve kurtarma kaydı korundu. Devam etmek için "{}" ({}) için yarım kalan değişikliği kenara al: QUV kaydını {} klasöründe saklar ve ajanların dosyalarına dokunmaz.',
    'Agent files changed during the interrupted operation. The files and recovery record were preserved. To go on, set the interrupted change of "{}" ({}) aside: QUV keeps its record in {} and leaves the agents\' files as they are.',
  ],
  [
    'Yarım kalan işlem sırasında ajan dosyaları değişti. Dosyalar ve kurtarma kaydı korundu. Devam etmek için "{}" ({}) kurulumunu kaldır: QUV onu unutur ve dosyalarına dokunmaz.',
    'Agent files changed during the interrupted operation. The files and recovery record were preserved. To go on, remove the install "{}" ({}): QUV then forgets it and leaves its files as they are.',
  ],
  // A whole record made while the agent's folder was elsewhere (a variable set otherwise): the start that settles it,
  // with setting it aside last.
  [
    '"{}" ({}) için yarım kalan değişiklik {} ajan klasörü için yapılmıştı, ama {} değişkeninin şu anki değeriyle QUV skills bu ajanı başka bir yerde arıyor. Değişikliği tamamlamak için QUV skills\'ten çık ve onu {} ile başlat. O klasör kalıcı olarak gittiyse bunun yerine yarım kalan değişikliği kenara al: QUV kaydını {} klasöründe saklar ve ajanların dosyalarına dokunmaz; değişikliğin orada yazdıkları, onları kaldıracak bir kurulum olmadan kalır.',
    'The interrupted change of "{}" ({}) was made for the agent folder {}, but with {} as it is now, QUV skills looks for this agent elsewhere. To finish the change, quit QUV skills and start it with {}. If that folder is gone for good, set the interrupted change aside instead: QUV keeps its record in {} and leaves the agents\' files as they are; what the change wrote there stays, with no install to remove it.',
  ],
  // Setting aside where something other than a folder holds the set-aside folder's name.
  [
    "QUV skills kenara aldığı kayıtları {} klasöründe saklar, ama bu adda bir dosya ya da sembolik bağlantı duruyor. Onu başka bir yere taşı ya da sil, sonra yarım kalan değişikliği yeniden kenara al; o zamana kadar kurtarma kaydı {} konumunda kalır.",
    "QUV skills keeps the records it sets aside in the folder {}, but a file or a symbolic link stands at that name. Move it away or remove it, then set the interrupted change aside again; until then the recovery record stays at {}.",
  ],
  // An empty folder at a skill's name that a start could not prove its own: named by the start that left it, and by
  // the refusal of an install or switch-on under that name.
  [
    '{} boş klasörü, yarım kalan "{}" skill kurulumunun gideceği yerde duruyor. QUV skills klasörü kendisinin oluşturduğunu kanıtlayamadığı için ona dokunmadı. Skill kurulmadı; klasörde hiçbir şey yok, onu kaldırabilirsin. Sonra skill yeniden kurulabilir.',
    'The empty folder {} stands where an interrupted install of the skill "{}" was going. QUV skills cannot prove it made the folder, so it left it as it is. The skill was not installed; the folder holds nothing, and you may remove it. Then the skill can be installed again.',
  ],
  [
    '{} boş klasörü, yarım kalan "{}" skill\'ini açma işleminin gideceği yerde duruyor. QUV skills klasörü kendisinin oluşturduğunu kanıtlayamadığı için ona dokunmadı. Skill kapalı ve eksiksiz duruyor; klasörde hiçbir şey yok, onu kaldırabilirsin. Sonra skill yeniden açılabilir.',
    'The empty folder {} stands where an interrupted switch-on of the skill "{}" was going. QUV skills cannot prove it made the folder, so it left it as it is. The skill stays off, whole; the folder holds nothing, and you may remove it. Then the skill can be switched on again.',
  ],
  [
    "{} klasörü bu skill'in adını tutuyor ama boş. Klasörde hiçbir şey yok; onu kaldır, sonra tekrar dene.",
    "The folder {} holds this skill’s name but is empty. It holds nothing: remove it, then try again.",
  ],
  ["JSON ayarı okunamadı: {}", "The JSON settings could not be read: {}"],
  ["TOML ayarı okunamadı: {}", "The TOML settings could not be read: {}"],
  ["Kurulum kaydı okunamadı: {}", "The install record could not be read: {}"],
];

/** Failures the back end tags with a code ("[no-recipe] …"): the page words these itself, by code. */
const CODES: Record<string, TextPair> = {
  "pin-unreachable": {
    en: "This version is not on the repository’s main branch or in its releases (it may come from a fork), so nothing was installed.",
    tr: "Bu sürüm deponun ana dalında ya da sürümlerinde yok (bir çataldan gelmiş olabilir), bu yüzden hiçbir şey kurulmadı.",
  },
  "clawhub-no-version": {
    en: `${SKILLS_REGISTRY_HOST} did not say which version this is, so nothing was installed. Try again later.`,
    tr: `${SKILLS_REGISTRY_HOST} bunun hangi sürüm olduğunu bildirmedi, bu yüzden hiçbir şey kurulmadı. Biraz sonra tekrar dene.`,
  },
  "clawhub-hash-changed": {
    en: "The download differs from the copy of this version installed before, so nothing was installed.",
    tr: "İndirilen dosya bu sürümün daha önce kurulan kopyasından farklı, bu yüzden hiçbir şey kurulmadı.",
  },
  "no-recipe": {
    en: "The catalog page of this tool gives no install command the app can run, so nothing was installed. Open its source to install it by hand.",
    tr: "Bu aracın katalog sayfasında uygulamanın çalıştırabileceği bir kurulum komutu yok, bu yüzden hiçbir şey kurulmadı. Elle kurmak için kaynağını aç.",
  },
};

const CODE_TAG = /^\s*(?:Error:\s*)?\[([a-z-]+)\]/;

const escapeRegExp = (text: string) => text.replace(/[.*+?^$()|[\]\\]/g, "\\$&");

const templatePattern = (template: string) => new RegExp(`^${escapeRegExp(template).replaceAll("{}", "(.+?)")}$`, "s");

const COMPILED = PATTERNS.flatMap(([turkish, english]) => [
  { pattern: templatePattern(turkish), turkish, english },
  { pattern: templatePattern(english), turkish, english },
]);

/** Every fixed text, the back end's and the page's words for it, to the pair it belongs to. */
const PAIRS = new Map<string, TextPair>();
for (const [sent, entry] of Object.entries(TEXTS)) {
  const pair = typeof entry === "string" ? { en: entry, tr: sent } : entry;
  for (const text of [sent, pair.en, pair.tr]) if (!PAIRS.has(text)) PAIRS.set(text, pair);
}
for (const pair of Object.values(CODES)) for (const text of [pair.en, pair.tr]) if (!PAIRS.has(text)) PAIRS.set(text, pair);

const fill = (template: string, parts: string[]) => {
  let next = 0;
  return template.replaceAll("{}", () => parts[next++] ?? "");
};

/** A back-end text in the page's language; a text the table does not know as it came. */
export function backendText(text: string): string {
  const code = CODE_TAG.exec(text)?.[1];
  if (code && Object.hasOwn(CODES, code)) return bilingual(CODES[code].en, CODES[code].tr);
  const pair = PAIRS.get(text);
  if (pair) return bilingual(pair.en, pair.tr);
  for (const { pattern, turkish, english } of COMPILED) {
    const match = pattern.exec(text);
    if (match) {
      const parts = match.slice(1).map(backendText);
      return bilingual(fill(english, parts), fill(turkish, parts));
    }
  }
  return text;
}

/** Whether `text` is the back end's fixed text `sent`, as sent or in either language of the page. */
export function isBackendText(text: string, sent: string): boolean {
  const pair = PAIRS.get(sent);
  return text === sent || (pair !== undefined && (text === pair.en || text === pair.tr));
}

/** What a failed local command is shown as: its text in the page's language. */
export function backendFailure(failure: unknown): string {
  return backendText(String(failure));
}

/** A local command's rejection in the page's language: a text through the table, a site error unchanged. */
function inPageLanguage(failure: unknown): unknown {
  return typeof failure === "string" ? backendText(failure) : failure;
}

/** The commands' door to the host, with failures put into the page's language. */
export function invokeInPageLanguage<T>(host: HostBridge, name: string, args: Record<string, unknown>, ticket?: string): Promise<T> {
  return (ticket === undefined ? host.invoke(name, args) : host.invoke(name, args, ticket)).then(
    (value) => value as T,
    (failure: unknown) => Promise.reject(inPageLanguage(failure)),
  );
}
