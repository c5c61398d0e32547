import { ErrorBoundary } from "./shell/ErrorBoundary";
import { Root, type ViewScreens } from "./shell/Root";

export function App({ screens, mac }: { screens?: ViewScreens; mac?: boolean }) {
  return (
    <ErrorBoundary>
      <Root screens={screens} mac={mac} />
    </ErrorBoundary>
  );
}
