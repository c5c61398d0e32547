import { bilingual, useLanguage } from "../../i18n/language";
import { useRoot } from "../../navigation/rootContext";
import { Button } from "../../ui/Button";

/** Opens the help screen, where the user writes to the team. */
export function OpenHelpButton({ variant = "primary" }: { variant?: "primary" | "secondary" }) {
  const root = useRoot();
  return (
    <Button variant={variant} onClick={() => root.navigate("support")}>
      {bilingual("Open Help & support", "Yardım ve desteği aç")}
    </Button>
  );
}

/** The Support tab: where to ask the team. */
export function SupportTab() {
  useLanguage();
  return (
    <section className="manage-empty">
      <h3>{bilingual("Help & support", "Yardım ve destek")}</h3>
      <p>
        {bilingual(
          "Ask the QUV team about your account, payments or a skill. The answer comes as a notification; only you and the team see your requests.",
          "Hesabın, ödemelerin ya da bir skill hakkında QUV ekibine sor. Yanıt bildirim olarak gelir; isteklerini yalnız sen ve ekip görürsünüz.",
        )}
      </p>
      <OpenHelpButton />
    </section>
  );
}
