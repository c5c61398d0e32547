/** Turkish one-line summaries of skills from two public repositories, keyed by "owner/name" and skill name. */
const EDITORIAL: Record<string, Record<string, string>> = {
  "quv-samples/writing-skills": {
    "release-notes": "Commit geçmişinden okunaklı sürüm notları hazırlar.",
    "changelog-keeper": "CHANGELOG dosyasını her değişiklikte düzenli tutar.",
    "api-docs": "Kod yorumlarından API belgeleri üretir.",
    "readme-polish": "README dosyasını sade ve eksiksiz hale getirir.",
    "commit-coach": "Anlamlı ve kurallara uygun commit mesajları önerir.",
    "review-notes": "Kod incelemesi için özet ve kontrol listesi çıkarır.",
  },
  "quv-samples/data-skills": {
    "csv-cleaner": "CSV dosyalarındaki bozuk satırları bulur ve düzeltir.",
    "sql-explain": "SQL sorgularının planını okunur biçimde açıklar.",
    "chart-maker": "Tablolardan hızlıca grafik taslakları çizer.",
    "schema-diff": "İki veritabanı şeması arasındaki farkları listeler.",
    "json-shape": "JSON verisinin yapısını çıkarıp tip tanımları yazar.",
    "log-digest": "Uzun günlük dosyalarını önemli olaylara indirger.",
  },
};

export function editorialSummary(repo: string, name: string): string | undefined {
  return EDITORIAL[repo]?.[name];
}
