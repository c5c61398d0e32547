import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { forwardRef, type ComponentProps } from "react";
import { describe, expect, test, vi } from "vitest";
import { NewRequest } from "./NewRequest";
import type { SupportCommands } from "./api";

// The form's buttons are drawn with the form: counting their draws counts the form's.
const buttonDraws = vi.hoisted(() => vi.fn());
vi.mock("../ui/Button", async (original) => {
  const ui = await original<typeof import("../ui/Button")>();
  const Button = forwardRef<HTMLButtonElement, ComponentProps<typeof ui.Button>>(function CountedButton(props, ref) {
    buttonDraws();
    return <ui.Button ref={ref} {...props} />;
  });
  return { ...ui, Button };
});

describe("a new request", () => {
  test("a key draws the field's counter, not the form", async () => {
    const user = userEvent.setup();
    render(<NewRequest commands={{} as SupportCommands} handlers={{ signIn: vi.fn(), verify: vi.fn() }} onSent={vi.fn()} onCancel={vi.fn()} />);
    await user.click(screen.getByRole("radio", { name: /^Problem/ }));
    const draws = buttonDraws.mock.calls.length;
    await user.type(screen.getByLabelText("Subject"), "Install stuck");
    await user.type(screen.getByLabelText("Message"), "It waits at 40%.");
    expect(screen.getByLabelText("Subject")).toHaveValue("Install stuck");
    expect(screen.getByText("13 / 120")).toBeInTheDocument();
    expect(screen.getByText("16 / 4,000")).toBeInTheDocument();
    expect(buttonDraws.mock.calls.length).toBe(draws);
  });
});
