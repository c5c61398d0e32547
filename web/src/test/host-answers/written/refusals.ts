// What the host answers the page: written by test_host_answers (tests/shell/host_answers) from
// the answers of the application's own commands against the stand-in site. Do not edit; after a
// change of the host, QUV_WRITE_HOST_ANSWERS=1 ctest --test-dir build/test -R host_answers writes it anew.

export const refusedInstall = "QUV skills /home/ada klasörüne yazamıyor: klasöre yazma izni yok. Klasörü QUV skills'i çalıştıran kullanıcı için yazılabilir yap, sonra tekrar dene." as const;

export const refusedInstallCauseUntold = "QUV skills /home/ada klasörüne yazamıyor ve dosya sistemi nedenini söylemiyor: ya klasöre yazma izni yok ya da klasör değiştirilemez olarak işaretli (immutable). Klasörü QUV skills'i çalıştıran kullanıcı için yazılabilir yap ya da işaretini kaldır (sudo chattr -i), sonra tekrar dene." as const;

export const leftoverWarning = "QUV skills, /home/ada klasöründe yarım kalan .tmpA1b2C3 dosyasını kaldıramıyor. Dosyada yalnızca QUV skills tarafından yazılan metin var; onu kendin de silebilirsin. Kurma, kaldırma ve açıp kapatma işlemleri dosya gidene kadar bekler. QUV skills /home/ada klasörüne yazamıyor: klasöre yazma izni yok. Klasörü QUV skills'i çalıştıran kullanıcı için yazılabilir yap, sonra tekrar dene." as const;

export const leftoverWarningCauseUntold = "QUV skills, /home/ada klasöründe yarım kalan .tmpA1b2C3 dosyasını kaldıramıyor. Dosyada yalnızca QUV skills tarafından yazılan metin var; onu kendin de silebilirsin. Kurma, kaldırma ve açıp kapatma işlemleri dosya gidene kadar bekler. QUV skills, /home/ada klasöründeki .tmpA1b2C3 dosyasını değiştiremiyor ve dosya sistemi nedenini söylemiyor: ya klasöre yazma izni yok ya da dosya veya klasör değiştirilemez olarak işaretli (immutable). Klasörü QUV skills'i çalıştıran kullanıcı için yazılabilir yap ya da dosyanın ve klasörün işaretini kaldır (sudo chattr -i), sonra tekrar dene." as const;
