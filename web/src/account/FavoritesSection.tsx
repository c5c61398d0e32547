import { UsageStatsList } from "../item/UsageStatsList";
import type { UsageStats } from "../bridge/types";
import { bilingual, LanguageStore } from "../i18n/language";
import { useRoot } from "../navigation/rootContext";
import { SITE_HOST } from "../config/site";
import { errorText } from "../site/errors";
import { Button } from "../ui/Button";
import { InstallButton } from "../ui/InstallButton";
import type { FavoriteRow } from "./dashboard";
import { EmptyNote } from "./DashboardParts";
import type { DashboardFavorites } from "./useDashboardFavorites";

function rowMeta(row: FavoriteRow, signedIn: boolean): string {
  const kind = row.type === "mcp" ? bilingual("MCP server", "MCP sunucusu") : row.type === "skill" ? "Skill" : "";
  const origin = !signedIn
    ? ""
    : row.origin === "both"
      ? bilingual("Synced with your shelf", "Rafınla eşitli")
      : row.origin === "site"
        ? bilingual(`From your ${SITE_HOST} shelf`, `${SITE_HOST} rafından`)
        : bilingual("This computer only", "Yalnızca bu bilgisayarda");
  return [row.publisher, kind, origin].filter(Boolean).join(" · ");
}

/** The dashboard's favourites: starred here and on the site shelf, each to open, install or remove. */
export function FavoritesSection({ favorites, signedIn }: { favorites: DashboardFavorites; signedIn: boolean }) {
  const root = useRoot();
  const { shelf, rows, removing, removeError, removeRow } = favorites;
  return (
    <>
      <p className="account-intro">{bilingual(`Skills and MCP servers you starred, here and on your ${SITE_HOST} shelf.`, `Burada ve ${SITE_HOST} rafında yıldızladığın skill ve MCP sunucuları.`)}</p>
      {shelf.status === "error" && shelf.error ? (
        <p className="account-banner" role="alert">
          {errorText(shelf.error)}{" "}
          <Button size="sm" onClick={shelf.reload}>
            {bilingual("Try again", "Tekrar dene")}
          </Button>
        </p>
      ) : null}
      {removeError ? <p className="account-banner" role="alert">{removeError}</p> : null}
      {rows.length === 0 ? (
        <EmptyNote
          title={bilingual("No favourites yet", "Henüz favori yok")}
          body={bilingual("Star a skill in the library to keep it here.", "Burada tutmak için kütüphanede bir skill’i yıldızla.")}
          action={bilingual("Open the library", "Kütüphaneyi aç")}
          onAction={() => root.navigate("library")}
        />
      ) : (
        <ul className="account-list">
          {rows.map((row) => (
            <li key={row.key}>
              {row.appId ? (
                <button type="button" className="account-row-title" onClick={() => void root.openTool(row.appId!)}>
                  {row.name}
                </button>
              ) : (
                <span className="account-row-title">{row.name}</span>
              )}
              <span className="account-row-meta">{rowMeta(row, signedIn)}</span>
              <UsageStatsList stats={row.stats as UsageStats | undefined} language={LanguageStore.language()} />
              {row.appId ? (
                <InstallButton
                  size="sm"
                  name={row.name}
                  state={row.installed ? "installed" : row.installable ? "install" : "inspect"}
                  onClick={() => void root.openTool(row.appId!)}
                />
              ) : null}
              <Button
                size="sm"
                variant="ghost"
                disabled={removing === row.key}
                aria-label={bilingual(`Remove ${row.name} from favourites`, `${row.name} favorilerden çıkar`)}
                title={bilingual("Remove from favourites", "Favorilerden çıkar")}
                onClick={() => void removeRow(row)}
              >
                ×
              </Button>
            </li>
          ))}
        </ul>
      )}
    </>
  );
}
