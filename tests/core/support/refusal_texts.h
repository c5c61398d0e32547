#pragma once

// The texts in which the application tells a change the system refused for
// want of the right, as the person reads them (the page words them in
// English from these), written out here so that a test notices any change
// of them.

#include <filesystem>
#include <string>

#include <fmt/format.h>

namespace quv::testing {

inline std::string may_not_write_text(const std::filesystem::path& folder)
{
    return fmt::format("QUV skills {} klasörüne yazamıyor: klasöre yazma izni yok. Klasörü QUV skills'i "
                       "çalıştıran kullanıcı "
                       "için yazılabilir yap, sonra tekrar dene.",
        folder.string());
}

inline std::string immutable_text(const std::filesystem::path& place)
{
    return fmt::format("{} değiştirilemez olarak işaretli (immutable), QUV skills ona dokunamıyor. İşareti "
                       "kaldır (sudo chattr -i), sonra tekrar dene.",
        place.string());
}

inline std::string read_only_text(const std::filesystem::path& folder)
{
    return fmt::format("{} klasörünün bulunduğu diske yazılamıyor (salt okunur bağlı). Diski yazılabilir "
                       "olarak bağla, sonra tekrar dene.",
        folder.string());
}

// A refusal whose cause the file system does not tell (it keeps no
// immutable mark that can be read), in `folder`, and of its file `file`
// where one stands there.
inline std::string cause_untold_text(const std::filesystem::path& folder)
{
    return fmt::format(
        "QUV skills {} klasörüne yazamıyor ve dosya sistemi nedenini söylemiyor: ya klasöre "
        "yazma izni yok ya da klasör değiştirilemez olarak işaretli (immutable). Klasörü QUV "
        "skills'i çalıştıran kullanıcı için yazılabilir yap ya da işaretini kaldır (sudo chattr "
        "-i), sonra tekrar dene.",
        folder.string());
}

inline std::string cause_untold_text(const std::filesystem::path& folder, const std::filesystem::path& file)
{
    return fmt::format(
        "QUV skills, {} klasöründeki {} dosyasını değiştiremiyor ve dosya sistemi nedenini "
        "söylemiyor: ya klasöre yazma izni yok ya da dosya veya klasör değiştirilemez olarak "
        "işaretli (immutable). Klasörü QUV skills'i çalıştıran kullanıcı için yazılabilir yap ya "
        "da dosyanın ve klasörün işaretini kaldır (sudo chattr -i), sonra tekrar dene.",
        folder.string(), file.filename().string());
}

// A file of this program's that a change cut short left at `file`, which
// the start cannot remove for the refusal `refusal` (one of the texts above).
inline std::string leftover_text(const std::filesystem::path& file, const std::string& refusal)
{
    return fmt::format(
        "QUV skills, {} klasöründe yarım kalan {} dosyasını kaldıramıyor. Dosyada yalnızca QUV "
        "skills tarafından yazılan metin var; onu kendin de silebilirsin. Kurma, kaldırma ve "
        "açıp kapatma işlemleri dosya gidene kadar bekler. {}",
        file.parent_path().string(), file.filename().string(), refusal);
}

} // namespace quv::testing
