import { bilingual, useLanguage } from "../i18n/language";
import { SITE_HOST } from "../config/site";
import { Dialog } from "../ui/Dialog";
import { SignInCard } from "./SignInCard";

export function SignInDialog({
  open,
  reason,
  step,
  onClose,
  onAccount,
}: {
  open: boolean;
  reason?: string;
  step: "form" | "verify";
  onClose: () => void;
  onAccount: (account: { name: string; email: string }) => void;
}) {
  useLanguage();
  return (
    <Dialog
      open={open}
      onClose={onClose}
      size="sm"
      title={step === "verify" ? bilingual("Verify your email", "E-postanı doğrula") : bilingual(`Sign in to ${SITE_HOST}`, `${SITE_HOST}’a giriş yap`)}
    >
      {open ? <SignInCard compact reason={reason} initialStep={step} onAccount={onAccount} /> : null}
    </Dialog>
  );
}
