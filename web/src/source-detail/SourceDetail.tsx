import { useEffect, useState } from "react";
import { bilingual, useLanguage } from "../i18n/language";
import type { CatalogItem } from "../desktop/types";
import { itemDescription } from "../lib/itemDescription";
import { useServices } from "../services";
import { Spinner } from "../ui/feedback";
import { MarkdownDocument } from "./MarkdownDocument";

/** The item's source page: its README read through the item source reader. */
export default function SourceDetail({ item }: { item: CatalogItem }) {
  const language = useLanguage();
  const { desktop } = useServices();
  const [state, setState] = useState<{ text?: string; error?: string; warning?: string | null }>({});
  useEffect(() => {
    let current = true;
    setState({});
    // The README is read at the revision the overview settles on (the
    // install recipe's pin, else the default branch's head).
    desktop
      .source(item.id, "overview")
      .then((overview) => {
        const revision = (overview.data as { revision?: string } | null)?.revision ?? "";
        return desktop.source(item.id, "repo-readme", "", revision);
      })
      .then(
        (envelope) => {
          const data = envelope.data as { text?: string } | null;
          if (current) setState({ text: data?.text ?? "", warning: envelope.warning });
        },
        (failure: unknown) => current && setState({ error: String(failure) }),
      );
    return () => {
      current = false;
    };
  }, [desktop, item.id]);
  return (
    <article className="source-detail">
      <h1>{item.name}</h1>
      <p>{itemDescription(item, language)}</p>
      {state.warning ? <p className="source-warning">{state.warning}</p> : null}
      {state.error ? <p role="alert">{state.error}</p> : null}
      {state.text === undefined && !state.error ? <Spinner label={bilingual("Loading", "Yükleniyor")} /> : null}
      {state.text ? <MarkdownDocument text={state.text} base={item.source} prose /> : null}
    </article>
  );
}
