import { Search } from "lucide-react";
import { bilingual } from "../i18n/language";
import { TextField } from "../ui/fields";

// The search box of the community lists: Escape empties it first, and a clear
// button shows while it holds text. Like the catalog's search it leads with a
// magnifier and, without a placeholder of its own, shows its label.
export function SearchField({ label, placeholder, maxLength, value, onChange }: {
  label: string;
  placeholder?: string;
  maxLength: number;
  value: string;
  onChange: (text: string) => void;
}) {
  return (
    <TextField
      type="search"
      aria-label={label}
      placeholder={placeholder ?? label}
      leading={<Search size={16} strokeWidth={1.5} aria-hidden="true" />}
      maxLength={maxLength}
      value={value}
      onChange={(event) => onChange(event.target.value)}
      onKeyDown={(event) => {
        if (event.key === "Escape" && value) {
          event.preventDefault();
          onChange("");
        }
      }}
      trailing={
        value ? (
          <button type="button" className="community-clear" onClick={() => onChange("")}>
            {bilingual("Clear search", "Aramayı temizle")}
          </button>
        ) : undefined
      }
    />
  );
}
