import { forwardRef, type ButtonHTMLAttributes, type ReactNode } from "react";
import { Spinner } from "./feedback";
import { Tooltip } from "./Tooltip";

type ButtonProps = Omit<ButtonHTMLAttributes<HTMLButtonElement>, "type"> & {
  variant?: "secondary" | "primary" | "ghost" | "ink" | "danger";
  size?: "md" | "sm" | "lg";
  loading?: boolean;
  leading?: ReactNode;
  trailing?: ReactNode;
  block?: boolean;
  type?: "button" | "submit";
};

export const Button = forwardRef<HTMLButtonElement, ButtonProps>(function Button(
  { variant = "secondary", size = "md", loading, leading, trailing, block, children, onClick, type = "button", className, ...rest },
  ref,
) {
  return (
    <button
      {...rest}
      ref={ref}
      type={type}
      className={["ui-button", className].filter(Boolean).join(" ")}
      data-variant={variant}
      data-size={size}
      data-block={block ? "" : undefined}
      aria-busy={loading || undefined}
      onClick={(event) => {
        if (loading) {
          event.preventDefault();
          return;
        }
        onClick?.(event);
      }}
    >
      {loading ? <Spinner size="sm" /> : leading}
      {children !== undefined ? <span className="ui-button-label">{children}</span> : null}
      {trailing}
    </button>
  );
});

type IconButtonProps = Omit<ButtonHTMLAttributes<HTMLButtonElement>, "type" | "aria-label"> & {
  label: string;
  icon: ReactNode;
  variant?: "ghost" | "secondary" | "primary" | "danger";
  size?: "md" | "sm" | "lg";
  shape?: "square" | "round";
  tooltip?: boolean | string;
  shortcut?: string;
};

export const IconButton = forwardRef<HTMLButtonElement, IconButtonProps>(function IconButton(
  { label, icon, variant = "ghost", size = "md", shape = "square", tooltip, shortcut, className, ...rest },
  ref,
) {
  const button = (
    <button
      {...rest}
      ref={ref}
      type="button"
      aria-label={label}
      className={["ui-icon-button", className].filter(Boolean).join(" ")}
      data-variant={variant}
      data-size={size}
      data-shape={shape}
    >
      {icon}
    </button>
  );
  if (!tooltip) return button;
  return (
    <Tooltip content={typeof tooltip === "string" ? tooltip : label} shortcut={shortcut}>
      {button}
    </Tooltip>
  );
});
