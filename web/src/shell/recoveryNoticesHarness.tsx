import { render } from "@testing-library/react";
import { useState } from "react";
import { vi } from "vitest";
import type { Overview, SetAside } from "../bridge/types";
import { useLanguage } from "../i18n/language";
import { RecoveryNotices } from "./RecoveryNotices";

/** The overview's members the recovery notices read. */
export type Recovery = Pick<Overview, "recoveryWarning" | "recoverySetAside" | "recoveryStartWith" | "recoveryNotes">;

/** The state folder of the home the host answers were written in. */
export const STATE = "/home/ada/.local/share/com.quvskills.desktop";

/** The notices over overviews the host answers in turn, each reload the next one. */
export function renderNotices(overviews: Recovery[], setAside: () => Promise<SetAside>) {
  const toasts: string[] = [];
  const desktop = { setAsideInterruptedChange: vi.fn(setAside) };
  function Harness() {
    // The page's root follows the language so; the notices draw their words as they render.
    useLanguage();
    const [shown, setShown] = useState(0);
    const reload = async () => setShown((current) => Math.min(current + 1, overviews.length - 1));
    return <RecoveryNotices overview={overviews[shown]} desktop={desktop} reload={reload} showToast={(text) => toasts.push(text)} />;
  }
  render(<Harness />);
  return { desktop, toasts };
}
