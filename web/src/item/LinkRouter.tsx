import { useEffect, useRef, useState, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { ExternalLink } from "lucide-react";
import { bilingual, useLanguage } from "../i18n/language";
import { useServices } from "../services";
import { Button } from "../ui/Button";
import { Dialog } from "../ui/Dialog";
import { Spinner } from "../ui/feedback";
import { addressHost, linkDestination, safeLink } from "../lib/links";
import { copyShortcut } from "../lib/platform";

function selectOnFocus(event: React.FocusEvent<HTMLInputElement>) {
  event.currentTarget.select();
}

/** Asks before an address leaves the application for the web browser. */
export function OpenInBrowserDialog({ address, onConfirm, onClose }: { address: string | null; onConfirm: () => void; onClose: () => void }) {
  useLanguage();
  const stay = useRef<HTMLButtonElement | null>(null);
  const host = address ? addressHost(address) : "";
  return (
    <Dialog
      open={address !== null}
      onClose={onClose}
      size="sm"
      initialFocus={stay}
      // The page's shortcuts never see keys pressed here.
      onKeyDown={(event) => event.stopPropagation()}
      title={bilingual("Open in your web browser?", "Web tarayıcında açılsın mı?")}
      description={bilingual(
        `This opens ${host} in your web browser, outside QUV skills. Nothing is installed or sent.`,
        `Bu bağlantı ${host} adresini QUV skills dışında, web tarayıcında açar. Hiçbir şey kurulmaz ya da gönderilmez.`,
      )}
      footer={
        <>
          <Button ref={stay} onClick={onClose}>
            {bilingual("Stay in QUV skills", "QUV skills’te kal")}
          </Button>
          <Button variant="primary" onClick={onConfirm}>
            {bilingual("Open in browser", "Tarayıcıda aç")}
          </Button>
        </>
      }
    >
      <label className="link-address">
        <span>{bilingual("Address", "Adres")}</span>
        <input className="ui-mono" readOnly value={address ?? ""} onFocus={selectOnFocus} />
      </label>
    </Dialog>
  );
}

/** Offers a retry or a copy of the address after the browser could not be opened. */
export function LinkFailureDialog({ address, busy, onRetry, onClose }: { address: string | null; busy: boolean; onRetry: () => void; onClose: () => void }) {
  useLanguage();
  const field = useRef<HTMLInputElement | null>(null);
  const [copy, setCopy] = useState<"" | "copied" | "manual">("");
  const copyAddress = async () => {
    try {
      await navigator.clipboard.writeText(address ?? "");
      setCopy("copied");
    } catch {
      field.current?.focus();
      field.current?.select();
      setCopy("manual");
    }
  };
  const line = busy
    ? bilingual("Opening browser…", "Tarayıcı açılıyor…")
    : copy === "copied"
      ? bilingual("Address copied.", "Adres kopyalandı.")
      : copy === "manual"
        ? bilingual(`Press ${copyShortcut()} to copy the selected address.`, `Otomatik kopyalama kullanılamıyor. Seçili adresi ${copyShortcut()} ile kopyalayabilirsin.`)
        : "";
  return (
    <Dialog
      open={address !== null}
      onClose={() => {
        setCopy("");
        onClose();
      }}
      size="sm"
      onKeyDown={(event) => event.stopPropagation()}
      title={bilingual("Could not open link.", "Bağlantı açılamadı.")}
      description={bilingual("Try again or copy the address to your browser.", "Tarayıcıya geçiş tamamlanamadı. Tekrar dene veya adresi kopyalayıp tarayıcında aç.")}
      footer={
        <>
          <Button onClick={() => void copyAddress()}>{bilingual("Copy address", "Adresi kopyala")}</Button>
          <Button variant="primary" loading={busy} onClick={onRetry}>
            {bilingual("Try again", "Tekrar dene")}
          </Button>
        </>
      }
    >
      <label className="link-address">
        <span>{bilingual("Source address", "Kaynak adresi")}</span>
        <input ref={field} className="ui-mono" readOnly value={address ?? ""} onFocus={selectOnFocus} />
      </label>
      <p className="link-status" role="status">
        {line}
      </p>
    </Dialog>
  );
}

/**
 * A link inside shown content: pages of the service's site open in the site window, anything else
 * only after the user confirms. Addresses that are not plain https show as text.
 */
export function RoutedLink({ href, children, open }: { href: string; children: ReactNode; open?: (address: string) => Promise<void> }) {
  useLanguage();
  const { desktop, site, siteLayer } = useServices();
  const address = safeLink(href, href);
  const link = useRef<HTMLAnchorElement | null>(null);
  const sequence = useRef(0);
  const [confirming, setConfirming] = useState(false);
  const [failed, setFailed] = useState(false);
  const [busy, setBusy] = useState(false);
  // A new address supersedes an opening still under way.
  useEffect(() => {
    setBusy(false);
    setFailed(false);
    return () => {
      sequence.current++;
    };
  }, [address]);
  if (!address) return <>{children}</>;

  const focusLink = () => requestAnimationFrame(() => link.current?.focus({ preventScroll: true }));
  const run = () => {
    if (busy) return;
    const mine = ++sequence.current;
    setBusy(true);
    (open ?? ((target: string) => desktop.openDocument(target)))(address).then(
      () => {
        if (mine !== sequence.current) return;
        setBusy(false);
        setFailed(false);
        focusLink();
      },
      () => {
        if (mine !== sequence.current) return;
        setBusy(false);
        setFailed(true);
      },
    );
  };
  const activate = async (event: React.MouseEvent) => {
    event.preventDefault();
    if (busy) return;
    const destination = linkDestination(address, siteLayer.siteMode === "native");
    if (destination.kind === "site") {
      try {
        await site.siteFlowOpen({ kind: "page", path: destination.path });
        return;
      } catch {
        // The site window could not open: the browser is the way left.
      }
    }
    setConfirming(true);
  };

  return (
    <>
      <a ref={link} href={address} target="_blank" rel="noopener noreferrer" aria-haspopup="dialog" aria-busy={busy || undefined} onClick={(event) => void activate(event)}>
        {children}
        {busy ? <Spinner size="sm" /> : <ExternalLink className="link-external" size={12} strokeWidth={1.5} aria-hidden="true" />}
      </a>
      {confirming || failed
        ? createPortal(
            <>
              <OpenInBrowserDialog
                address={confirming ? address : null}
                onConfirm={() => {
                  setConfirming(false);
                  run();
                }}
                onClose={() => {
                  setConfirming(false);
                  focusLink();
                }}
              />
              <LinkFailureDialog
                address={failed ? address : null}
                busy={busy}
                onRetry={run}
                onClose={() => {
                  sequence.current++;
                  setBusy(false);
                  setFailed(false);
                  focusLink();
                }}
              />
            </>,
            document.body,
          )
        : null}
    </>
  );
}
