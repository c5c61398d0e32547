export type IllustrationColour = "sky" | "tangerine" | "moss" | "teal" | "sand" | "rose" | "ember" | "ink";

export type CategoryArt = { prop: string; field: IllustrationColour; accent: IllustrationColour };

const ART: Record<string, CategoryArt> = {
  ajan: { prop: "robot", field: "sky", accent: "tangerine" },
  veri: { prop: "chart", field: "moss", accent: "tangerine" },
  finans: { prop: "coins", field: "teal", accent: "sand" },
  kod: { prop: "terminal", field: "teal", accent: "moss" },
  pazarlama: { prop: "megaphone", field: "sand", accent: "tangerine" },
  icerik: { prop: "pencil", field: "sky", accent: "tangerine" },
  devops: { prop: "server", field: "moss", accent: "tangerine" },
  guvenlik: { prop: "shield", field: "teal", accent: "sand" },
  sosyal: { prop: "social", field: "rose", accent: "tangerine" },
  video: { prop: "clapper", field: "rose", accent: "tangerine" },
  hedef: { prop: "target", field: "moss", accent: "ember" },
  is: { prop: "briefcase", field: "sky", accent: "ember" },
  gunluk: { prop: "mug", field: "rose", accent: "sand" },
  modelleme: { prop: "cube", field: "sand", accent: "sky" },
  site: { prop: "browser", field: "tangerine", accent: "sky" },
  iletisim: { prop: "envelope", field: "sky", accent: "sand" },
  eticaret: { prop: "bag", field: "sand", accent: "rose" },
  egitim: { prop: "book", field: "moss", accent: "sand" },
  saglik: { prop: "heart", field: "sky", accent: "ember" },
  diger: { prop: "box", field: "sand", accent: "tangerine" },
};

/** A category's art; a missing or unknown category uses "diger". */
export function categoryArt(category: string | null | undefined): CategoryArt {
  return (category && Object.prototype.hasOwnProperty.call(ART, category) ? ART[category] : undefined) ?? ART.diger;
}

const TOPIC_PROPS: Record<string, string> = {
  instagram: "instagram",
  "sosyal-medya": "social",
  pazarlama: "megaphone",
  "siber-guvenlik": "shield",
  "hedef-takibi": "target",
  "site-yapimi": "browser",
  modelleme: "cube",
  "icerik-uretimi": "pencil",
  "veri-analizi": "chart",
};

export function topicProp(slug: string): string {
  return Object.prototype.hasOwnProperty.call(TOPIC_PROPS, slug) ? TOPIC_PROPS[slug] : "pencil";
}

/** A reference to an entry of the illustration palette of the design tokens. */
export function illustrationColour(name: IllustrationColour): string {
  return `var(--sys-ill-${name})`;
}
