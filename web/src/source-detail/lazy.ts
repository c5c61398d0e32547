import { lazy } from "react";

/** The item source pages load on first use, in their own script. */
export const SourceDetail = lazy(() => import("./SourceDetail"));
