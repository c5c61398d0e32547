import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./styles/fonts.css";
import "./styles/system/tokens.css";
import "./styles/base.css";
import "./styles/ui.css";
import "./styles/shell.css";
import "./styles/pixel.css";
import "./styles/catalog.css";
import "./styles/item.css";
import "./styles/support.css";
import "./styles/developer.css";
import "./styles/account.css";
import "./styles/collections.css";
import "./styles/settings.css";
import "./styles/people.css";
import "./styles/finder.css";
import "./styles/community.css";
import { App } from "./App";
import { host, isMacUserAgent } from "./bridge/bridge";
import { LanguageStore } from "./i18n/language";

const root = document.documentElement;
root.lang = LanguageStore.language();
const mac = host !== null && isMacUserAgent(navigator.userAgent);
if (mac) root.dataset.window = "mac";
// Nothing can be dragged out of the window.
document.addEventListener("dragstart", (event) => event.preventDefault());

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App mac={mac} />
  </StrictMode>,
);
