import { useRef } from "react";
import { rovingIndex } from "./rovingKeys";

export type TabSpec<T extends string> = { id: T; label: string; count?: number | string; disabled?: boolean };

export function Tabs<T extends string>({
  value,
  tabs,
  onChange,
  idPrefix,
  label,
}: {
  value: T;
  tabs: TabSpec<T>[];
  onChange: (value: T) => void;
  idPrefix?: string;
  label?: string;
}) {
  const buttons = useRef<(HTMLButtonElement | null)[]>([]);
  return (
    <div className="ui-tabs" role="tablist" aria-label={label}>
      {tabs.map((tab, index) => (
        <button
          key={tab.id}
          ref={(element) => {
            buttons.current[index] = element;
          }}
          type="button"
          role="tab"
          className="ui-tab"
          id={idPrefix ? `${idPrefix}-tab-${index}` : undefined}
          aria-controls={idPrefix ? `${idPrefix}-panel-${index}` : undefined}
          aria-selected={tab.id === value}
          tabIndex={tab.id === value ? 0 : -1}
          disabled={tab.disabled}
          onClick={() => onChange(tab.id)}
          onKeyDown={(event) => {
            const next = rovingIndex(event.key, index, tabs.map((t) => !t.disabled));
            if (next === null) return;
            event.preventDefault();
            onChange(tabs[next].id);
            requestAnimationFrame(() => buttons.current[next]?.focus());
          }}
        >
          {tab.label}
          {tab.count !== undefined ? (
            <>
              <span className="ui-sr-only">, </span>
              <span className="ui-tab-count">{tab.count}</span>
            </>
          ) : null}
        </button>
      ))}
    </div>
  );
}
